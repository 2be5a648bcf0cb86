# The sanitizer build links the runtime options of tests/sanitizers/runtimeOptions.cpp into every
# executable it makes (the program, the tests, the tools), so that a program started by hand runs
# with them as well as one started by ctest. Called once at the end of the top CMakeLists.txt,
# when every target exists.
function(drozzle_link_sanitizer_runtime_options)
  add_library(drozzle_sanitizer_runtime_options OBJECT ${CMAKE_SOURCE_DIR}/tests/sanitizers/runtimeOptions.cpp)
  set_target_properties(drozzle_sanitizer_runtime_options PROPERTIES UNITY_BUILD OFF)
  set(_dirs ${CMAKE_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
      get_target_property(_type ${_target} TYPE)
      if(_type STREQUAL "EXECUTABLE")
        target_link_libraries(${_target} PRIVATE drozzle_sanitizer_runtime_options)
      endif()
    endforeach()
  endwhile()
endfunction()
