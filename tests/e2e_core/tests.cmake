# End-to-end start of the real program under the X server that test.sh provides.
if(NOT DROZZLE_UNIT_ONLY)
  add_executable(xWindowDriver ${CMAKE_CURRENT_LIST_DIR}/xWindowDriver.cpp)
  target_link_libraries(xWindowDriver PRIVATE X11)
  add_test(NAME e2e_core.start_close_and_settings
           COMMAND ${DROZZLE_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/startTest.sh $<TARGET_FILE:drozzle> $<TARGET_FILE:xWindowDriver>)
  set_tests_properties(e2e_core.start_close_and_settings PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  # Each of its starts waits 30 s for the window; the starts take about 20 s on the sanitizer build.
  drozzle_test_time_limit(e2e_core.start_close_and_settings DEADLINE 30 RUN 300)
  # These two start X servers of their own: one of 1600 x 1000 without video modes, and one
  # without -noreset and with no other client (tests/e2e_core/bareServerStarts.sh <drozzle> 50
  # runs the long form). Their socket files lie in a /tmp/.X11-unix of their own, as those of
  # ownDisplay.sh do.
  add_test(NAME e2e_core.window_size_without_video_modes
           COMMAND ${DROZZLE_PRIVATE_FOLDERS} bash ${CMAKE_CURRENT_LIST_DIR}/windowSizeTest.sh $<TARGET_FILE:drozzle> $<TARGET_FILE:xWindowDriver>)
  set_tests_properties(e2e_core.window_size_without_video_modes PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(e2e_core.window_size_without_video_modes DEADLINE 15 RUN 150)
  add_test(NAME e2e_core.starts_on_a_bare_x_server
           COMMAND ${DROZZLE_PRIVATE_FOLDERS} bash ${CMAKE_CURRENT_LIST_DIR}/bareServerStarts.sh $<TARGET_FILE:drozzle> 12)
  set_tests_properties(e2e_core.starts_on_a_bare_x_server PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(e2e_core.starts_on_a_bare_x_server DEADLINE 15 RUN 240)
  # Close requests on a bare server (tests/e2e_core/bareServerCloses.sh <drozzle> <xWindowDriver>
  # 100 runs the long form): 4 plain closes and 4 after other client messages, each run with a
  # deadline of 60 s.
  add_test(NAME e2e_core.only_close_requests_end_the_program
           COMMAND ${DROZZLE_PRIVATE_FOLDERS} ${CMAKE_COMMAND} -E env BARE_SERVER_CLOSES_DEADLINE=60
                   bash ${CMAKE_CURRENT_LIST_DIR}/bareServerCloses.sh $<TARGET_FILE:drozzle> $<TARGET_FILE:xWindowDriver> 4)
  set_tests_properties(e2e_core.only_close_requests_end_the_program PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(e2e_core.only_close_requests_end_the_program DEADLINE 60 RUN 90)
  # The X servers of the tests (ownDisplay.sh, startOwnXvfb) let in only their test's clients.
  add_test(NAME e2e_core.x_servers_let_in_only_their_tests_clients
           COMMAND ${DROZZLE_PRIVATE_FOLDERS} bash ${CMAKE_CURRENT_LIST_DIR}/privateServerTest.sh)
  set_tests_properties(e2e_core.x_servers_let_in_only_their_tests_clients PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(e2e_core.x_servers_let_in_only_their_tests_clients DEADLINE 10 RUN 20)
  # The window's name as it is mapped, read on the server just before the program's map (a
  # library preloaded into it; not with the sanitizers, whose runtime must come first).
  if(NOT DROZZLE_SANITIZE)
    add_library(drozzle_name_at_map MODULE ${CMAKE_CURRENT_LIST_DIR}/nameAtMap.cpp)
    target_link_libraries(drozzle_name_at_map PRIVATE X11 ${CMAKE_DL_LIBS})
    add_test(NAME e2e_core.window_is_named_as_it_is_mapped
             COMMAND ${DROZZLE_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/nameAtMapTest.sh $<TARGET_FILE:drozzle>
                     $<TARGET_FILE:xWindowDriver> $<TARGET_FILE:drozzle_name_at_map>)
    set_tests_properties(e2e_core.window_is_named_as_it_is_mapped PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
    drozzle_test_time_limit(e2e_core.window_is_named_as_it_is_mapped DEADLINE 30 RUN 30)
  endif()
endif()
