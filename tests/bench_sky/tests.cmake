# Google Benchmark of the procedural sky (built only with DROZZLE_BENCH): one face computed at the
# default texture size (the worker's cost), and the main thread's upload of six finished faces
# into OpenGL textures with one frame (needs an X display; without one those rows are skipped).
#   DISPLAY=... build/tests/bench_sky
# ctest runs only a short smoke run of the face rows (label "bench").
if(DROZZLE_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(bench_sky ${CMAKE_CURRENT_LIST_DIR}/bench_sky.cpp)
  target_link_libraries(bench_sky PRIVATE vostrel benchmark::benchmark GL)
  add_test(NAME bench_sky_smoke COMMAND bench_sky --benchmark_filter=Face/64 --benchmark_min_time=0.01)
  set_tests_properties(bench_sky_smoke PROPERTIES LABELS bench ENVIRONMENT "DISPLAY=")
  drozzle_test_time_limit(bench_sky_smoke DEADLINE 0 RUN 30)
endif()
