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
  # One test per suite, each on an X server of its own and with a time limit of its own (a
  # sanitizer build on a busy machine takes minutes for the nine shadow cases); 77 without a
  # display.
  foreach(_suite_run IN ITEMS "ShadowGl:240" "ShadowGlGame:120" "MainGl:120" "SkyGl:60")
    string(REPLACE ":" ";" _suite_run "${_suite_run}")
    list(GET _suite_run 0 _suite)
    list(GET _suite_run 1 _run)
    if(_suite STREQUAL "ShadowGl")
      set(_name render_shadow_gl)
    else()
      set(_name render_${_suite})
    endif()
    add_test(NAME ${_name} COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:test_render_gl> --gtest_filter=${_suite}.*)
    set_tests_properties(${_name} PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
    drozzle_test_time_limit(${_name} DEADLINE 0 RUN ${_run})
  endforeach()
endif()

if(DROZZLE_BENCH AND NOT DROZZLE_UNIT_ONLY)
  add_executable(bench_shadow_renderer ${CMAKE_CURRENT_LIST_DIR}/bench/ShadowRendererBench.cpp)
  target_link_libraries(bench_shadow_renderer PRIVATE vostrel OpenGL::GL)
  add_dependencies(bench_shadow_renderer drozzle_data_archive)
endif()
