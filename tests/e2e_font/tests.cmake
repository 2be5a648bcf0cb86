# TrueType text on the X display of $DISPLAY (label "e2e"; both skip with 77 without a display):
# the real program's menu at two window sizes, result texts with umlauts checked glyph by glyph
# against FreeType, and a font first drawn after the first frame.
if(NOT DROZZLE_UNIT_ONLY)
  add_executable(drozzle_umlaut_render ${CMAKE_CURRENT_LIST_DIR}/umlautRender.cpp)
  target_link_libraries(drozzle_umlaut_render PRIVATE drozzle_test_support)
  add_test(NAME e2e_font_umlauts
           COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:drozzle_umlaut_render> ${CMAKE_BINARY_DIR}/e2e_font/umlaut_render.ppm)
  set_tests_properties(e2e_font_umlauts PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(e2e_font_umlauts DEADLINE 15 RUN 45)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/e2e_font)

  # Chinese and Cyrillic names in the turn indicators, through the fallback faces.
  add_executable(drozzle_script_render ${CMAKE_CURRENT_LIST_DIR}/scriptRender.cpp)
  target_link_libraries(drozzle_script_render PRIVATE drozzle_test_support)
  add_test(NAME e2e_font_scripts
           COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:drozzle_script_render> ${CMAKE_BINARY_DIR}/e2e_font/script_render.ppm)
  set_tests_properties(e2e_font_scripts PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(e2e_font_scripts DEADLINE 0 RUN 45)

  # A 54 px font and its CJK fallback first drawn after the first frame: no texture or fallback
  # glyph before, every glyph as FreeType renders it after.
  add_executable(drozzle_deferred_glyphs_render ${CMAKE_CURRENT_LIST_DIR}/deferredGlyphsRender.cpp)
  target_link_libraries(drozzle_deferred_glyphs_render PRIVATE drozzle_test_support)
  add_test(NAME e2e_font_deferred_glyphs
           COMMAND ${DROZZLE_OWN_DISPLAY} $<TARGET_FILE:drozzle_deferred_glyphs_render>
                   ${CMAKE_BINARY_DIR}/e2e_font/deferred_glyphs.ppm)
  set_tests_properties(e2e_font_deferred_glyphs PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
  drozzle_test_time_limit(e2e_font_deferred_glyphs DEADLINE 0 RUN 45)

  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME e2e_font_menu_sizes
             COMMAND ${DROZZLE_OWN_DISPLAY} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/font_e2e.py
                     --exe $<TARGET_FILE:drozzle> --out ${CMAKE_BINARY_DIR}/e2e_font)
    set_tests_properties(e2e_font_menu_sizes PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
    drozzle_test_time_limit(e2e_font_menu_sizes DEADLINE 30 RUN 150)
  endif()
endif()
