# The checks of the repository's own scripts.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME scripts.check_includes COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/checkIncludesTest.py)
  set_tests_properties(scripts.check_includes PROPERTIES LABELS unit)
  drozzle_test_time_limit(scripts.check_includes DEADLINE 0 RUN 15)
  # A set-up that finds every package installed makes no package-manager call (stand-ins note them).
  add_test(NAME scripts.setup_installs_only_what_is_missing
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/setupTest.py)
  set_tests_properties(scripts.setup_installs_only_what_is_missing PROPERTIES LABELS unit)
  drozzle_test_time_limit(scripts.setup_installs_only_what_is_missing DEADLINE 0 RUN 15)
  # The end-to-end scripts' harness: a tool that never answers, a window that is gone, a case that
  # would run into ctest's limit (on an X server of its own).
  add_test(NAME scripts.e2e_harness_steps_cannot_hang
           COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/e2eHarnessTest.py)
  set_tests_properties(scripts.e2e_harness_steps_cannot_hang PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(scripts.e2e_harness_steps_cannot_hang DEADLINE 20 RUN 20)
  # The reader of a child's output that the end-to-end scripts judge it with takes all of it.
  add_test(NAME scripts.child_output_is_read_to_its_end
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/childOutputTest.py)
  set_tests_properties(scripts.child_output_is_read_to_its_end PROPERTIES LABELS unit)
  drozzle_test_time_limit(scripts.child_output_is_read_to_its_end DEADLINE 0 RUN 15)
  # The limits of the test scripts' steps: one that runs out ends its script at once, named.
  add_test(NAME scripts.a_hanging_step_ends_its_script
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/boundedTest.py)
  set_tests_properties(scripts.a_hanging_step_ends_its_script PROPERTIES LABELS unit)
  drozzle_test_time_limit(scripts.a_hanging_step_ends_its_script DEADLINE 0 RUN 30)
endif()
