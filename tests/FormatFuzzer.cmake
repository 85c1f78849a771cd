# tovrin_format_fuzzer(<name> TEST <ctest name> SOURCES <files> CORPUS <seed folder> [DICT <file>] [SECONDS <n>])
# A libFuzzer target for one of the project's text formats (the flight file, key files, the segment
# label), built as the mesh and image fuzzers are: with clang (-fsanitize=fuzzer,address,undefined)
# apart from the g++ core library, the reader's own sources compiled straight into it. Its test
# runs it for a bounded time, growing a corpus in the build tree from the committed seeds; a crash
# input lands in fuzz_artifacts/ and fails the test, and becomes a row of the reader's table test.
find_program(TOVRIN_CLANGXX NAMES clang++ clang++-14)

function(tovrin_format_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "TEST;CORPUS;DICT;SECONDS" "SOURCES")
  if(NOT TOVRIN_CLANGXX)
    message(WARNING "clang++ not found: ${name} is not built")
    return()
  endif()
  if(NOT FUZZ_SECONDS)
    set(FUZZ_SECONDS 30)
  endif()
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(GLOB_RECURSE reader_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/foundation/*.h
       ${CMAKE_SOURCE_DIR}/flight/*.h ${CMAKE_SOURCE_DIR}/render/*.h)
  add_custom_command(OUTPUT ${fuzzer}
    COMMAND ${TOVRIN_CLANGXX} -std=c++17 -g -O1
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_SOURCE_DIR}/flight -I${CMAKE_SOURCE_DIR}/render
            ${FUZZ_SOURCES} -o ${fuzzer}
    DEPENDS ${FUZZ_SOURCES} ${reader_headers}
    COMMENT "Building ${name} with clang"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${fuzzer})

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(artifacts ${CMAKE_CURRENT_BINARY_DIR}/${name}_artifacts)
  file(MAKE_DIRECTORY ${corpus} ${artifacts})
  set(dictionary)
  if(FUZZ_DICT)
    set(dictionary -dict=${FUZZ_DICT})
  endif()
  add_test(NAME ${FUZZ_TEST}
    COMMAND ${fuzzer} -max_total_time=${FUZZ_SECONDS} -timeout=10 -max_len=4096 -rss_limit_mb=2048
            -print_final_stats=1 ${dictionary} -artifact_prefix=${artifacts}/ ${corpus} ${FUZZ_CORPUS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${FUZZ_TEST} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
