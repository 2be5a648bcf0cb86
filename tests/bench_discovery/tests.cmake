# How soon each side of the LAN discovery stops when it is asked to in the pause between two
# searches, against that pause (built only with DROZZLE_BENCH). The program runs in a network
# namespace of its own (it needs the right to make one; without it, it says so and skips), where
# only an unused loopback exists, so its searches reach no network.
#   build/tests/bench_discovery
# ctest runs it whole (40 stops, a few seconds; label "bench"); it asserts no time.
if(DROZZLE_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(bench_discovery ${CMAKE_CURRENT_LIST_DIR}/bench_discovery.cpp)
  target_link_libraries(bench_discovery PRIVATE vostrel benchmark::benchmark)
  add_test(NAME bench_discovery_smoke COMMAND bench_discovery)
  set_tests_properties(bench_discovery_smoke PROPERTIES LABELS bench SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(bench_discovery_smoke DEADLINE 0 RUN 30)
endif()
