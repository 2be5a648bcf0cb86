# The sanitizer runs' own files: the suppressions (lsan.supp, ubsan.supp, named by the sanitizer
# test preset), the runtime options linked into every executable of the sanitizer build
# (runtimeOptions.cpp, see cmake/SanitizerRuntime.cmake), and, in that build, the program that
# shows the leak check finishing with a thread-local block where the runtime misreads it.
if(DROZZLE_SANITIZE)
  add_library(drozzle_dynamic_tls_module MODULE ${CMAKE_CURRENT_LIST_DIR}/dynamicTlsModule.cpp)
  add_executable(drozzle_dynamic_tls_at_exit ${CMAKE_CURRENT_LIST_DIR}/dynamicTlsAtExit.cpp)
  target_link_libraries(drozzle_dynamic_tls_at_exit PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(drozzle_dynamic_tls_at_exit drozzle_dynamic_tls_module)
  add_test(NAME sanitizers.leak_check_with_a_thread_local_block_at_a_page_start
           COMMAND drozzle_dynamic_tls_at_exit $<TARGET_FILE:drozzle_dynamic_tls_module>)
  # Both run with the built-in options alone (an empty ASAN_OPTIONS), as a program started by hand.
  set_tests_properties(sanitizers.leak_check_with_a_thread_local_block_at_a_page_start PROPERTIES
    LABELS unit
    ENVIRONMENT ASAN_OPTIONS=
    FAIL_REGULAR_EXPRESSION "Tracer caught|LeakSanitizer has encountered|ERROR: LeakSanitizer")
  drozzle_test_time_limit(sanitizers.leak_check_with_a_thread_local_block_at_a_page_start DEADLINE 0 RUN 15)
  # The same run with the program's own blocks dropped: the leak check is on and reports them.
  add_test(NAME sanitizers.leak_check_reports_lost_blocks
           COMMAND drozzle_dynamic_tls_at_exit $<TARGET_FILE:drozzle_dynamic_tls_module> lose)
  set_tests_properties(sanitizers.leak_check_reports_lost_blocks PROPERTIES
    LABELS unit
    ENVIRONMENT ASAN_OPTIONS=
    PASS_REGULAR_EXPRESSION "ERROR: LeakSanitizer: detected memory leaks"
    FAIL_REGULAR_EXPRESSION "Tracer caught|LeakSanitizer has encountered")
  drozzle_test_time_limit(sanitizers.leak_check_reports_lost_blocks DEADLINE 0 RUN 15)
endif()
