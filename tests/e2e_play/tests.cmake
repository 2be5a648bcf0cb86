# End-to-end runs of the real program under the X server of $DISPLAY (xdotool, import), and the
# search oracle they check the computer's moves with.
add_executable(drozzle_search_oracle ${CMAKE_CURRENT_LIST_DIR}/searchOracle.cpp)
target_link_libraries(drozzle_search_oracle PRIVATE drozzle_lib)

if(NOT DROZZLE_UNIT_ONLY)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    foreach(case two_people person_vs_computer two_computers language settings bad_replay own_widgets)
      add_test(NAME e2e_play_${case}
               COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/play_e2e.py ${case}
                       --exe $<TARGET_FILE:drozzle> --oracle $<TARGET_FILE:drozzle_search_oracle>
                       --out ${CMAKE_BINARY_DIR}/e2e_play)
      set_tests_properties(e2e_play_${case} PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 1200)
    endforeach()
  endif()
endif()
