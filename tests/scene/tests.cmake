# Scene tests: the sky model and sky box node (unit), and, with DROZZLE_SKY_TSAN, the sky
# worker test built on its own with ThreadSanitizer:
#   cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDROZZLE_SKY_TSAN=ON -DDROZZLE_BENCH=OFF -DDROZZLE_UNIT_ONLY=ON
#   cmake --build build-tsan -j4 --target test_sky_worker_tsan && build-tsan/tests/test_sky_worker_tsan
file(GLOB _scene_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
drozzle_add_gtest(test_scene ${_scene_test_sources})
target_include_directories(test_scene PRIVATE ${CMAKE_CURRENT_LIST_DIR})

option(DROZZLE_SKY_TSAN "Build the sky worker test with ThreadSanitizer" OFF)
if(DROZZLE_SKY_TSAN)
  # Only the sky box and its test are instrumented; the worker never calls into the engine.
  add_executable(test_sky_worker_tsan
    ${CMAKE_SOURCE_DIR}/src/scene/CVostrelSkyBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkyWorkerTest.cpp)
  target_include_directories(test_sky_worker_tsan PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR})
  target_include_directories(test_sky_worker_tsan SYSTEM PRIVATE ${IRRLICHT_INCLUDE_DIR})
  target_compile_options(test_sky_worker_tsan PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(test_sky_worker_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(test_sky_worker_tsan PRIVATE ${IRRLICHT_LIBRARY} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME scene.sky_worker_tsan COMMAND test_sky_worker_tsan)
  set_tests_properties(scene.sky_worker_tsan PROPERTIES LABELS unit ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
endif()

# End to end on the X display: a scene file with the sky box and an audio node, loaded, drawn at
# noon and at midnight (PNG frames beside the test) and saved again.
if(NOT DROZZLE_UNIT_ONLY)
  add_executable(sky_scene_shot ${CMAKE_CURRENT_LIST_DIR}/e2e/SkySceneShot.cpp)
  target_include_directories(sky_scene_shot PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(sky_scene_shot PRIVATE drozzle_app GL)
  add_dependencies(sky_scene_shot drozzle_data_archive)
  add_test(NAME scene.sky_scene_screenshot COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:sky_scene_shot> ${CMAKE_CURRENT_BINARY_DIR}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(scene.sky_scene_screenshot PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 90)
endif()
