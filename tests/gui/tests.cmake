# GUI unit tests, plus screenshots of the log display and of the other own widgets drawn on the X
# display (end to end).
file(GLOB _gui_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
drozzle_add_gtest(test_gui ${_gui_test_sources})

if(NOT DROZZLE_UNIT_ONLY)
  add_executable(gui_log_display_shot ${CMAKE_CURRENT_LIST_DIR}/e2e/LogDisplayShot.cpp)
  target_link_libraries(gui_log_display_shot PRIVATE drozzle_test_support drozzle_app)
  add_test(NAME gui_log_display_screenshot
           COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:gui_log_display_shot> ${CMAKE_CURRENT_BINARY_DIR}/log_display_shot.ppm)
  set_tests_properties(gui_log_display_screenshot PROPERTIES LABELS e2e)
  drozzle_test_time_limit(gui_log_display_screenshot DEADLINE 0 RUN 45)

  add_executable(gui_own_widgets_shot ${CMAKE_CURRENT_LIST_DIR}/e2e/OwnWidgetsShot.cpp)
  target_link_libraries(gui_own_widgets_shot PRIVATE drozzle_test_support)
  add_test(NAME gui_own_widgets_screenshot
           COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:gui_own_widgets_shot> ${CMAKE_CURRENT_BINARY_DIR}/own_widgets_shot.ppm)
  set_tests_properties(gui_own_widgets_screenshot PROPERTIES LABELS e2e)
  drozzle_test_time_limit(gui_own_widgets_screenshot DEADLINE 0 RUN 45)
endif()
