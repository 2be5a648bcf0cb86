# The framework on its own: a program built from the vostrel library alone (no source of src/game
# or src/main), and a check that the library holds no symbol of the game.
add_executable(framework_only ${CMAKE_CURRENT_LIST_DIR}/frameworkOnly.cpp)
target_link_libraries(framework_only PRIVATE vostrel)
add_test(NAME framework_only.program COMMAND framework_only)
set_tests_properties(framework_only.program PROPERTIES LABELS unit)
drozzle_test_time_limit(framework_only.program DEADLINE 0 RUN 15)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME framework_only.no_game_symbol
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/checkNoGameSymbol.py ${CMAKE_NM}
                   $<TARGET_FILE:vostrel> ${CMAKE_SOURCE_DIR}/src/game)
  set_tests_properties(framework_only.no_game_symbol PROPERTIES LABELS unit)
  drozzle_test_time_limit(framework_only.no_game_symbol DEADLINE 0 RUN 15)
endif()
