# Renderer unit tests (null device), the shadow renderer's tests on the X display's OpenGL
# (label "e2e": they take the display lock) and the shadow renderer benchmark (not a test).
file(GLOB _render_unit_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
drozzle_add_gtest(test_render ${_render_unit_sources})

if(NOT DROZZLE_UNIT_ONLY)
  find_package(OpenGL REQUIRED)
  file(GLOB _render_gl_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gl/*.cpp)
  add_executable(test_render_gl ${_render_gl_sources})
  target_link_libraries(test_render_gl PRIVATE drozzle_test_support drozzle_app OpenGL::GL)
  target_compile_definitions(test_render_gl PRIVATE DROZZLE_RENDER_SHOTS="${CMAKE_BINARY_DIR}/render_shots"
                             DROZZLE_DATA_ARCHIVE="${CMAKE_BINARY_DIR}/Drozzle.dat")
  add_dependencies(test_render_gl drozzle_data_archive)
  # One test for the whole program, so that it takes the display lock; 77 without a display.
  add_test(NAME render_shadow_gl COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:test_render_gl>)
  set_tests_properties(render_shadow_gl PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(render_shadow_gl DEADLINE 0 RUN 120)
endif()

if(DROZZLE_BENCH AND NOT DROZZLE_UNIT_ONLY)
  add_executable(bench_shadow_renderer ${CMAKE_CURRENT_LIST_DIR}/bench/ShadowRendererBench.cpp)
  target_link_libraries(bench_shadow_renderer PRIVATE vostrel OpenGL::GL)
  add_dependencies(bench_shadow_renderer drozzle_data_archive)
endif()
