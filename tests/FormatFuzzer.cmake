# tovrin_format_fuzzer(<name> TEST <ctest name> SOURCES <files> CORPUS <seed folder> [DICT <file>]
#                      [SECONDS <n>] [MAX_LEN <bytes>] [TIMEOUT <s>] [RSS_LIMIT_MB <n>] [COMPILE_FLAGS <flags>...]
#                      [LINK_FLAGS <flags>...] [RUN_OPTIONS <libFuzzer options>...] [ENVIRONMENT <VAR=value>...])
# A libFuzzer target for one of the formats the project reads (the flight file, key files, the
# segment label, the Ogre XML mesh, texture images), built with clang
# (-fsanitize=fuzzer,address,undefined) apart from the g++ core library: the reader's own sources
# are compiled straight into it, with the library flags it needs (TinyXML's, DevIL's). Its test
# runs it for a bounded time (SECONDS, 30 by default), growing a corpus in the build tree
# (<name>_corpus) from the committed seeds; a crash input lands in <name>_artifacts/ and fails the
# test, and becomes a row of the reader's table test.
find_program(TOVRIN_CLANGXX NAMES clang++ clang++-14)

function(tovrin_format_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "TEST;CORPUS;DICT;SECONDS;MAX_LEN;TIMEOUT;RSS_LIMIT_MB"
                        "SOURCES;COMPILE_FLAGS;LINK_FLAGS;RUN_OPTIONS;ENVIRONMENT")
  if(NOT TOVRIN_CLANGXX)
    message(WARNING "clang++ not found: ${name} is not built")
    return()
  endif()
  # The run's limits a caller does not set.
  set(limits SECONDS MAX_LEN TIMEOUT RSS_LIMIT_MB)
  set(defaults 30 4096 10 2048)
  foreach(limit default IN ZIP_LISTS limits defaults)
    if(NOT FUZZ_${limit})
      set(FUZZ_${limit} ${default})
    endif()
  endforeach()
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/${name})
  # Rebuilt when a source or a header beside one changes.
  set(headers ${CMAKE_SOURCE_DIR}/tests/support/FuzzInputFile.h ${CMAKE_SOURCE_DIR}/tests/support/FuzzCheck.h)
  foreach(source IN LISTS FUZZ_SOURCES)
    get_filename_component(folder ${source} DIRECTORY)
    file(GLOB beside CONFIGURE_DEPENDS ${folder}/*.h)
    list(APPEND headers ${beside})
  endforeach()
  list(REMOVE_DUPLICATES headers)
  add_custom_command(OUTPUT ${fuzzer}
    COMMAND ${TOVRIN_CLANGXX} -std=c++17 -g -O1
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            ${FUZZ_COMPILE_FLAGS}
            -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_SOURCE_DIR}/flight -I${CMAKE_SOURCE_DIR}/render
            ${FUZZ_SOURCES} ${FUZZ_LINK_FLAGS} -o ${fuzzer}
    DEPENDS ${FUZZ_SOURCES} ${headers}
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
    COMMAND ${fuzzer} -max_total_time=${FUZZ_SECONDS} -timeout=${FUZZ_TIMEOUT} -max_len=${FUZZ_MAX_LEN}
            -rss_limit_mb=${FUZZ_RSS_LIMIT_MB} ${FUZZ_RUN_OPTIONS} -print_final_stats=1 ${dictionary}
            -artifact_prefix=${artifacts}/ ${corpus} ${FUZZ_CORPUS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${FUZZ_TEST} PROPERTIES LABELS fuzz TIMEOUT 300)
  if(FUZZ_ENVIRONMENT)
    set_tests_properties(${FUZZ_TEST} PROPERTIES ENVIRONMENT "${FUZZ_ENVIRONMENT}")
  endif()
endfunction()
