# End-to-end start of the real program under the X server that test.sh provides.
if(NOT DROZZLE_UNIT_ONLY)
  add_executable(xWindowDriver ${CMAKE_CURRENT_LIST_DIR}/xWindowDriver.cpp)
  target_link_libraries(xWindowDriver PRIVATE X11)
  add_test(NAME e2e_core.start_close_and_settings
           COMMAND ${DROZZLE_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/startTest.sh $<TARGET_FILE:drozzle> $<TARGET_FILE:xWindowDriver>)
  set_tests_properties(e2e_core.start_close_and_settings PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 1500)
endif()
