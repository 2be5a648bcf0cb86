# libFuzzer targets (clang only, with AddressSanitizer and UndefinedBehaviorSanitizer), each run
# by ctest for a bounded time (label "fuzz"), seeded with the golden message records.
if(NOT DROZZLE_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "DROZZLE_FUZZ needs clang (libFuzzer); the fuzz targets are not built")
  return()
endif()

set(DROZZLE_FUZZ_SECONDS 60 CACHE STRING "Run time of each fuzz target in ctest (seconds)")
set(_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
set(_fuzz_corpus ${CMAKE_BINARY_DIR}/fuzz-corpus)
set(_fuzz_artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts)
file(MAKE_DIRECTORY ${_fuzz_artifacts})

# The code under test is compiled again here with the fuzzer's instrumentation, so that the
# library and the other tests stay uninstrumented.
file(GLOB _fuzz_code CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/serializer/*.cpp
  ${CMAKE_SOURCE_DIR}/src/messages/*.cpp
  ${CMAKE_SOURCE_DIR}/src/game/messages/*.cpp)
list(APPEND _fuzz_code ${CMAKE_SOURCE_DIR}/src/helpers/StringHelpers.cpp ${CMAKE_SOURCE_DIR}/src/helpers/utf8TextForm.cpp
     ${CMAKE_SOURCE_DIR}/src/helpers/isCombiningMark.cpp)
set(_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

add_library(drozzle_fuzz_code STATIC ${_fuzz_code})
target_include_directories(drozzle_fuzz_code PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(drozzle_fuzz_code SYSTEM PUBLIC ${IRRLICHT_INCLUDE_DIR})
target_compile_options(drozzle_fuzz_code PUBLIC ${_fuzz_flags})
target_link_libraries(drozzle_fuzz_code PUBLIC ${IRRLICHT_LIBRARY} PkgConfig::FRIBIDI)

function(drozzle_add_fuzzer name corpus)
  add_executable(${name} ${_fuzz_dir}/${name}.cpp)
  target_link_libraries(${name} PRIVATE drozzle_fuzz_code)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  file(MAKE_DIRECTORY ${_fuzz_corpus}/${corpus}-found)
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${DROZZLE_FUZZ_SECONDS} -timeout=20 -rss_limit_mb=2048 -max_len=8192
            -print_final_stats=1 -artifact_prefix=${_fuzz_artifacts}/${name}-
            ${_fuzz_corpus}/${corpus}-found ${_fuzz_corpus}/${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz FIXTURES_REQUIRED drozzle_fuzz_corpus
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  # It fuzzes for DROZZLE_FUZZ_SECONDS, then writes its report.
  drozzle_test_time_limit(${name} DEADLINE ${DROZZLE_FUZZ_SECONDS} RUN 30)
endfunction()

# The seed writer: the golden records as files.
add_executable(fuzz_write_seeds ${_fuzz_dir}/WriteFuzzSeeds.cpp)
target_include_directories(fuzz_write_seeds PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fuzz_write_seeds PRIVATE drozzle_fuzz_code GTest::gtest)
target_link_options(fuzz_write_seeds PRIVATE -fsanitize=address,undefined)
add_test(NAME fuzz_write_seeds COMMAND fuzz_write_seeds ${_fuzz_corpus})
set_tests_properties(fuzz_write_seeds PROPERTIES LABELS fuzz FIXTURES_SETUP drozzle_fuzz_corpus)
drozzle_test_time_limit(fuzz_write_seeds DEADLINE 0 RUN 15)

drozzle_add_fuzzer(FuzzBinaryMessages bin)
drozzle_add_fuzzer(FuzzXmlMessages xml)

# test.sh builds only this in the fuzz build.
add_custom_target(drozzle_fuzzers DEPENDS FuzzBinaryMessages FuzzXmlMessages fuzz_write_seeds)
