# "Drozzle.dat": a ZIP archive of everything below data/, built beside the executable.
set(DROZZLE_ARCHIVE_PATH "${CMAKE_BINARY_DIR}/Drozzle.dat")
file(GLOB_RECURSE DROZZLE_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
find_program(ZIP_EXECUTABLE zip REQUIRED)
add_custom_command(
  OUTPUT ${DROZZLE_ARCHIVE_PATH}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DROZZLE_ARCHIVE_PATH}
  COMMAND ${ZIP_EXECUTABLE} -q -r -X ${DROZZLE_ARCHIVE_PATH} data
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${DROZZLE_DATA_FILES}
  COMMENT "Packing Drozzle.dat")
add_custom_target(drozzle_data_archive ALL DEPENDS ${DROZZLE_ARCHIVE_PATH})
add_dependencies(drozzle drozzle_data_archive)
