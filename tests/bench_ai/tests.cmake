# Google Benchmark of the computer player's column choice (built only with DROZZLE_BENCH).
# ctest runs it only as a short smoke run (label "bench"): it checks that the fast search picks
# the column of the plain search and of the previous bitboard search on a few positions, never
# how long it takes.
if(DROZZLE_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(bench_ai ${CMAKE_CURRENT_LIST_DIR}/bench_ai.cpp ${CMAKE_CURRENT_LIST_DIR}/CPreviousBitboardSearch.cpp)
  target_link_libraries(bench_ai PRIVATE drozzle_game benchmark::benchmark)
  add_test(NAME bench_ai_smoke COMMAND bench_ai --smoke --benchmark_min_time=0.01)
  set_tests_properties(bench_ai_smoke PROPERTIES LABELS bench)
  drozzle_test_time_limit(bench_ai_smoke DEADLINE 0 RUN 30)
endif()
