# Screenshots of the seven dialogs, each created through the element factory by its type name,
# in English and in German, on the X display (end to end).
if(NOT DROZZLE_UNIT_ONLY)
  add_executable(dialog_shots ${CMAKE_CURRENT_LIST_DIR}/DialogShots.cpp)
  target_link_libraries(dialog_shots PRIVATE drozzle_test_support)
  target_compile_definitions(dialog_shots PRIVATE DROZZLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  foreach(_dialog VostrelFileDialog VostrelColorDialog VostrelFontDialog VostrelSeleectDialog VostrelTextureDialog
                  VostrelMessageBox VostrelDataDialog)
    foreach(_language English German)
      add_test(NAME e2e_dialog_shot_${_dialog}_${_language}
               COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:dialog_shots> ${_dialog} ${_language} ${CMAKE_CURRENT_BINARY_DIR}/dialog_${_dialog}_${_language}.png)
      set_tests_properties(e2e_dialog_shot_${_dialog}_${_language} PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
      drozzle_test_time_limit(e2e_dialog_shot_${_dialog}_${_language} DEADLINE 15 RUN 45)
    endforeach()
  endforeach()
endif()
