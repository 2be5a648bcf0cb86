# Tests across two network namespaces joined by a veth pair (netns.sh). They skip (exit 77)
# where namespaces cannot be made. netns.sh is also the harness for the two-program game tests.
add_executable(drozzle_discovery_probe ${CMAKE_CURRENT_LIST_DIR}/discovery_probe.cpp)
target_link_libraries(drozzle_discovery_probe PRIVATE vostrel)

if(NOT DROZZLE_UNIT_ONLY)
  # The search with and without a default route; a flood of answers from the host's own address
  # and from another one; a rogue answering with the host's name. Each prints its FIGURE line.
  set(_netns_discovery_cases "netns_discovery\;basic\;" "netns_discovery_no_route\;basic\;--no-route"
                             "netns_discovery_flood_same\;flood-same\;--no-route"
                             "netns_discovery_flood_other\;flood-other\;"
                             "netns_discovery_same_name\;same-name\;--no-route")
  foreach(_entry ${_netns_discovery_cases})
    list(GET _entry 0 _name)
    list(GET _entry 1 _case)
    list(GET _entry 2 _route)
    add_test(NAME ${_name} COMMAND ${DROZZLE_PRIVATE_FOLDERS} --netns ${CMAKE_CURRENT_LIST_DIR}/discovery_test.sh $<TARGET_FILE:drozzle_discovery_probe>
                                   --case ${_case} ${_route})
    set_tests_properties(${_name} PROPERTIES LABELS "e2e" SKIP_RETURN_CODE 77 RESOURCE_LOCK network_namespaces)
    # Its programs run for 12 s under a kill deadline of 20 s.
    drozzle_test_time_limit(${_name} DEADLINE 20 RUN 60)
  endforeach()
endif()
