# Drawing many distinct strings with one TrueType font: time per string and resident memory
# (built only with DROZZLE_BENCH). ctest runs a short smoke run on the null driver (label
# "bench") that checks the glyph pages and the memory stay flat, never how long it takes.
if(DROZZLE_BENCH)
  add_executable(bench_font ${CMAKE_CURRENT_LIST_DIR}/bench_font.cpp)
  target_link_libraries(bench_font PRIVATE vostrel)
  add_test(NAME bench_font_smoke COMMAND bench_font --smoke --null)
  set_tests_properties(bench_font_smoke PROPERTIES LABELS bench)
  drozzle_test_time_limit(bench_font_smoke DEADLINE 0 RUN 30)
endif()
