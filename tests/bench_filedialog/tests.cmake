# Google Benchmark of the file dialog on a folder with many sub-folders (built only with
# DROZZLE_BENCH). ctest runs it only as a short smoke run (label "bench"): it checks that the
# dialog lists every sub-folder once in its list and in its tree, never how long it takes.
if(DROZZLE_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(bench_filedialog ${CMAKE_CURRENT_LIST_DIR}/bench_filedialog.cpp)
  target_link_libraries(bench_filedialog PRIVATE vostrel benchmark::benchmark)
  add_test(NAME bench_filedialog_smoke COMMAND bench_filedialog --smoke --benchmark_min_time=0.01)
  set_tests_properties(bench_filedialog_smoke PROPERTIES LABELS bench)
  drozzle_test_time_limit(bench_filedialog_smoke DEADLINE 0 RUN 30)
endif()
