# The real program draws the game with the shadow renderer: coin shadows on the board and the
# blended coins at game over, read from screenshots (kept in the build tree).
if(NOT DROZZLE_UNIT_ONLY)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME e2e_shadow_game
             COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/shadow_e2e.py
                     --exe $<TARGET_FILE:drozzle> --out ${CMAKE_BINARY_DIR}/e2e_shadow)
    set_tests_properties(e2e_shadow_game PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
    drozzle_test_time_limit(e2e_shadow_game DEADLINE 30 RUN 150)
  endif()
endif()
