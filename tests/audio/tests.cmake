# Audio tests: the GoogleTest executable and a small start-up probe that the tests run in
# processes of their own.
add_executable(audio_start_probe
  ${CMAKE_CURRENT_LIST_DIR}/probe/audioStartProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioTestSupport.cpp)
target_include_directories(audio_start_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(audio_start_probe PRIVATE drozzle_test_support drozzle_app)

file(GLOB _audio_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
drozzle_add_gtest(test_audio ${_audio_test_sources})
target_include_directories(test_audio PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(test_audio PRIVATE AUDIO_START_PROBE="$<TARGET_FILE:audio_start_probe>")
add_dependencies(test_audio audio_start_probe)
