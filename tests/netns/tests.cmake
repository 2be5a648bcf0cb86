# Tests across two network namespaces joined by a veth pair (netns.sh). They skip (exit 77)
# where namespaces cannot be made. netns.sh is also the harness for the two-program game tests.
add_executable(drozzle_discovery_probe ${CMAKE_CURRENT_LIST_DIR}/discovery_probe.cpp)
target_link_libraries(drozzle_discovery_probe PRIVATE vostrel)

if(NOT DROZZLE_UNIT_ONLY)
  add_test(NAME netns_discovery COMMAND ${CMAKE_CURRENT_LIST_DIR}/discovery_test.sh $<TARGET_FILE:drozzle_discovery_probe>)
  set_tests_properties(netns_discovery PROPERTIES LABELS "e2e" SKIP_RETURN_CODE 77
                                                 RESOURCE_LOCK network_namespaces)
  # Its programs run for 12 s under a kill deadline of 20 s.
  drozzle_test_time_limit(netns_discovery DEADLINE 20 RUN 60)
endif()
