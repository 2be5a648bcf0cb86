# "Drozzle.dat": a ZIP archive (deflate) of everything below data/ plus the files made at build
# time (the textures, drawn by a small engine tool, and the sounds, synthesised with sox),
# built beside the executable.
set(DROZZLE_ARCHIVE_PATH "${CMAKE_BINARY_DIR}/Drozzle.dat")
set(_stage "${CMAKE_BINARY_DIR}/archive-staging")
set(_generated "${_stage}/generated/data")
file(GLOB_RECURSE DROZZLE_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
# The list itself is a dependency too: a file removed from data/ must leave the archive.
string(REPLACE ";" "\n" _data_file_list "${DROZZLE_DATA_FILES}")
file(CONFIGURE OUTPUT ${_stage}/data-files.txt CONTENT "${_data_file_list}\n")
find_program(ZIP_EXECUTABLE zip REQUIRED)
find_program(SOX_EXECUTABLE sox REQUIRED)

add_executable(drozzle_make_textures ${CMAKE_SOURCE_DIR}/scripts/makeTextures.cpp)
target_include_directories(drozzle_make_textures SYSTEM PRIVATE ${IRRLICHT_INCLUDE_DIR})
target_link_libraries(drozzle_make_textures PRIVATE ${IRRLICHT_LIBRARY})

set(_textures gray yellow red green board coin1 coin2 logo)
list(TRANSFORM _textures PREPEND "${_generated}/textures/")
list(TRANSFORM _textures APPEND ".png")
add_custom_command(
  OUTPUT ${_textures}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_generated}/textures
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:drozzle_make_textures> ${_generated}/textures
  DEPENDS drozzle_make_textures
  COMMENT "Drawing the archive textures")

set(_sounds button_hover button_press falling hit gameover start)
list(TRANSFORM _sounds PREPEND "${_generated}/sounds/")
list(TRANSFORM _sounds APPEND ".ogg")
add_custom_command(
  OUTPUT ${_sounds}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/makeSounds.sh ${_generated}/sounds
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/makeSounds.sh
  COMMENT "Synthesising the archive sounds")

# Packed from a fresh copy, so that nothing removed from data/ lingers in the archive.
add_custom_command(
  OUTPUT ${DROZZLE_ARCHIVE_PATH}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_stage}/pack
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${_stage}/pack/data
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${_generated} ${_stage}/pack/data
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DROZZLE_ARCHIVE_PATH}
  COMMAND ${CMAKE_COMMAND} -E chdir ${_stage}/pack ${ZIP_EXECUTABLE} -q -r -X -9 ${DROZZLE_ARCHIVE_PATH} data
  DEPENDS ${DROZZLE_DATA_FILES} ${_stage}/data-files.txt ${_textures} ${_sounds}
  COMMENT "Packing Drozzle.dat")
add_custom_target(drozzle_data_archive ALL DEPENDS ${DROZZLE_ARCHIVE_PATH})
add_dependencies(drozzle drozzle_data_archive)
