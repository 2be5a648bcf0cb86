# End-to-end LAN games: two real programs, each in its own network namespace of the two-machine
# test LAN (tests/netns/netns.sh), on the X server of $DISPLAY; and a rogue ENet client against a
# hosting program. They skip (exit 77) where namespaces cannot be made or no X server runs.
add_executable(drozzle_rogue_client ${CMAKE_CURRENT_LIST_DIR}/rogueClient.cpp)
target_link_libraries(drozzle_rogue_client PRIVATE drozzle_game)
# The shared test headers (the load margin of its waits), without the test helpers' library.
target_include_directories(drozzle_rogue_client PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)

if(NOT DROZZLE_UNIT_ONLY)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    # The longest wait of each case (the time-out of a silent peer in "leave") and its run.
    set(_lan_game_limit DEADLINE 30 RUN 200)
    set(_lan_game_no_route_limit DEADLINE 30 RUN 200)
    set(_lan_leave_limit DEADLINE 45 RUN 200)
    set(_lan_rogue_limit DEADLINE 40 RUN 120)
    set(_lan_host_left_limit DEADLINE 30 RUN 120)
    foreach(case game game_no_route leave rogue host_left)
      add_test(NAME e2e_lan_${case}
               COMMAND ${DROZZLE_PRIVATE_FOLDERS} --netns ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/lan_e2e.py ${case}
                       --exe $<TARGET_FILE:drozzle> --netns ${CMAKE_SOURCE_DIR}/tests/netns/netns.sh
                       --rogue $<TARGET_FILE:drozzle_rogue_client>
                       --probe $<TARGET_FILE:drozzle_discovery_probe> --out ${CMAKE_BINARY_DIR}/e2e_lan)
      set_tests_properties(e2e_lan_${case} PROPERTIES LABELS e2e SKIP_RETURN_CODE 77
                                                   RESOURCE_LOCK network_namespaces)
      drozzle_test_time_limit(e2e_lan_${case} ${_lan_${case}_limit})
    endforeach()
  endif()
endif()
