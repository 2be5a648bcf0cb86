# Scene tests: the sky model, the sky box node and its worker thread (unit). The test preset
# "threads" runs them with ThreadSanitizer.
file(GLOB _scene_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
drozzle_add_gtest(test_scene ${_scene_test_sources})
target_include_directories(test_scene PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# End to end on the X display: a scene file with the sky box and an audio node, loaded, drawn at
# noon and at midnight (PNG frames beside the test) and saved again.
if(NOT DROZZLE_UNIT_ONLY)
  add_executable(sky_scene_shot ${CMAKE_CURRENT_LIST_DIR}/e2e/SkySceneShot.cpp)
  target_include_directories(sky_scene_shot PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(sky_scene_shot PRIVATE drozzle_app GL)
  add_dependencies(sky_scene_shot drozzle_data_archive)
  add_test(NAME scene.sky_scene_screenshot COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:sky_scene_shot> ${CMAKE_CURRENT_BINARY_DIR}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(scene.sky_scene_screenshot PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(scene.sky_scene_screenshot DEADLINE 0 RUN 60)
endif()
