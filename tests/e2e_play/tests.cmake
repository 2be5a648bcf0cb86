# End-to-end runs of the real program under the X server of $DISPLAY (xdotool, import), and the
# search oracle they check the computer's moves with.
add_executable(drozzle_search_oracle ${CMAKE_CURRENT_LIST_DIR}/searchOracle.cpp)
target_link_libraries(drozzle_search_oracle PRIVATE drozzle_game)

if(NOT DROZZLE_UNIT_ONLY)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    # The longest wait of each case (the whole game of two computers in "two_computers") and its run.
    set(_play_two_people_limit DEADLINE 40 RUN 180)
    set(_play_person_vs_computer_limit DEADLINE 30 RUN 120)
    set(_play_two_computers_limit DEADLINE 200 RUN 150)
    set(_play_language_limit DEADLINE 30 RUN 120)
    set(_play_settings_limit DEADLINE 30 RUN 120)
    set(_play_bad_replay_limit DEADLINE 30 RUN 90)
    set(_play_own_widgets_limit DEADLINE 30 RUN 150)
    set(_play_keyboard_layouts_limit DEADLINE 30 RUN 120)
    set(_play_dead_keys_limit DEADLINE 30 RUN 120)
    set(_play_utf8_setup_limit DEADLINE 30 RUN 120)
    set(_play_leave_while_held_limit DEADLINE 30 RUN 60)
    set(_play_utf8_language_limit DEADLINE 30 RUN 120)
    set(_play_still_frames_limit DEADLINE 30 RUN 90)
    set(_play_long_name_replay_limit DEADLINE 15 RUN 60)
    set(_play_sound_between_games_limit DEADLINE 30 RUN 90)
    # Three starts (DROZZLE_FIRST_FRAME_STARTS=50 for the long form), each waiting for the window,
    # the game's begin and the end.
    set(_play_start_in_first_frame_limit DEADLINE 90 RUN 60)
    foreach(case two_people person_vs_computer two_computers language settings keyboard_layouts dead_keys utf8_setup
                 leave_while_held utf8_language bad_replay own_widgets still_frames start_in_first_frame long_name_replay
                 sound_between_games)
      add_test(NAME e2e_play_${case}
               COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/play_e2e.py ${case}
                       --exe $<TARGET_FILE:drozzle> --oracle $<TARGET_FILE:drozzle_search_oracle>
                       --out ${CMAKE_BINARY_DIR}/e2e_play)
      set_tests_properties(e2e_play_${case} PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
      drozzle_test_time_limit(e2e_play_${case} ${_play_${case}_limit})
    endforeach()
    # The menu's screenshots, up to 1600 x 1000: on a larger screen.
    add_test(NAME e2e_play_menu_shots
             COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/play_e2e.py menu_shots
                     --exe $<TARGET_FILE:drozzle> --oracle $<TARGET_FILE:drozzle_search_oracle>
                     --out ${CMAKE_BINARY_DIR}/e2e_play)
    set_tests_properties(e2e_play_menu_shots PROPERTIES LABELS e2e SKIP_RETURN_CODE 77
                         ENVIRONMENT DROZZLE_OWN_DISPLAY_SCREEN=1920x1200x24)
    drozzle_test_time_limit(e2e_play_menu_shots DEADLINE 30 RUN 240)
    # The menu and the result at 1920 x 1080 in German and at 600 x 800 in English, with the
    # longest name and a right-to-left one (screenshots in e2e_play): on a larger screen.
    add_test(NAME e2e_play_layout_shots
             COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/play_e2e.py layout_shots
                     --exe $<TARGET_FILE:drozzle> --oracle $<TARGET_FILE:drozzle_search_oracle>
                     --out ${CMAKE_BINARY_DIR}/e2e_play)
    set_tests_properties(e2e_play_layout_shots PROPERTIES LABELS e2e SKIP_RETURN_CODE 77
                         ENVIRONMENT DROZZLE_OWN_DISPLAY_SCREEN=1920x1200x24)
    drozzle_test_time_limit(e2e_play_layout_shots DEADLINE 30 RUN 240)
    # The README's pictures, the menu and a game at 800 x 600 (scripts/makeScreenshots.sh copies
    # them into doc/screenshots; the test keeps them in the build tree).
    add_test(NAME e2e_play_readme_shots
             COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/play_e2e.py readme_shots
                     --exe $<TARGET_FILE:drozzle> --oracle $<TARGET_FILE:drozzle_search_oracle>
                     --out ${CMAKE_BINARY_DIR}/e2e_play/readme_shots)
    set_tests_properties(e2e_play_readme_shots PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
    drozzle_test_time_limit(e2e_play_readme_shots DEADLINE 30 RUN 60)
    # The sky at noon and at midnight, in the menu and in a game, at two window sizes (on an X
    # server of its own, large enough for a 1600 x 1000 window; screenshots in e2e_play).
    add_test(NAME e2e_play_sky
             COMMAND ${DROZZLE_PRIVATE_FOLDERS} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/sky_e2e.py
                     --exe $<TARGET_FILE:drozzle> --out ${CMAKE_BINARY_DIR}/e2e_play)
    set_tests_properties(e2e_play_sky PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
    drozzle_test_time_limit(e2e_play_sky DEADLINE 30 RUN 300)
  endif()
endif()
