# What the program costs a player beside reference programs, in one run on one X server: the
# start to a mapped window and to its first drawn frame (every program timed alike by
# windowWatch.cpp), idle CPU and wake-ups in each still state, brk calls, memory, and the longest
# frame of a game's start (bench_costs.py says how). A benchmark: it prints figures and ratios and
# asserts none. By hand, for the figures:
#   tests/support/ownDisplay.sh python3 tests/bench_costs/bench_costs.py --exe build/drozzle \
#       --watch build/tests/drozzle_window_watch --bare-glx build/tests/drozzle_bare_glx_window \
#       [--base-exe <an older drozzle>] [--run-sh new=./run.sh]
# ctest runs only a short smoke run (label "bench").
# The start figures have a third program beside them: a bare named OpenGL window
# (bareGlxWindow.cpp, --bare-glx), what the driver itself costs before any window can exist.
if(DROZZLE_BENCH AND NOT DROZZLE_UNIT_ONLY)
  add_executable(drozzle_bare_glx_window ${CMAKE_CURRENT_LIST_DIR}/bareGlxWindow.cpp)
  target_link_libraries(drozzle_bare_glx_window PRIVATE X11 GL)
  add_executable(drozzle_window_watch ${CMAKE_CURRENT_LIST_DIR}/windowWatch.cpp)
  target_link_libraries(drozzle_window_watch PRIVATE X11)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME bench_costs_smoke
             COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/bench_costs.py
                     --exe $<TARGET_FILE:drozzle> --watch $<TARGET_FILE:drozzle_window_watch>
                     --bare-glx $<TARGET_FILE:drozzle_bare_glx_window> --runs 1
                     --seconds 1 --end-runs 1 --out ${CMAKE_BINARY_DIR}/bench_costs)
    set_tests_properties(bench_costs_smoke PROPERTIES LABELS bench SKIP_RETURN_CODE 77)
    drozzle_test_time_limit(bench_costs_smoke DEADLINE 30 RUN 120)
  endif()
endif()
