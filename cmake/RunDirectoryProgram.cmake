# tovrin_run_directory_program(TARGET): the program is built into the run directory beside tovrin,
# where it finds shaders/, textures/, models/, sounds/ and camera.txt when started there, and
# building it brings that data up to date: data/'s copy (run_data) and, when this tree has the
# asset generators (tools/), their outputs (tovrin_assets).
function(tovrin_run_directory_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOVRIN_RUN_DIR})
  add_dependencies(${target} run_data)
  # tools/ is added after the programs: look for its target once the whole tree is read (the
  # deferred call's arguments are read when it runs, so the target's name goes in as text).
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _tovrin_run_directory_assets [[${target}]])")
endfunction()

function(_tovrin_run_directory_assets target)
  if(TARGET tovrin_assets)
    add_dependencies(${target} tovrin_assets)
  endif()
endfunction()
