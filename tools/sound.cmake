# The jungle ambience: make_ambience synthesises a seamless 40-second loop and encodes it
# with LAME into the run directory's sounds/jungleNoise.mp3.
pkg_check_modules(LAME IMPORTED_TARGET lame)
add_executable(make_ambience ${CMAKE_CURRENT_SOURCE_DIR}/make_ambience.cpp)
target_compile_options(make_ambience PRIVATE -Wall -Wextra)
if(LAME_FOUND)
  target_link_libraries(make_ambience PRIVATE PkgConfig::LAME)
else()
  # Older LAME packages ship no pkg-config file; the library's name is fixed.
  target_link_libraries(make_ambience PRIVATE mp3lame)
endif()

add_custom_command(
  OUTPUT ${TOVRIN_RUN_DIR}/sounds/jungleNoise.mp3
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVRIN_RUN_DIR}/sounds
  COMMAND make_ambience ${TOVRIN_RUN_DIR}/sounds/jungleNoise.mp3
  DEPENDS make_ambience
  COMMENT "Synthesising sounds/jungleNoise.mp3")
add_custom_target(ambience ALL DEPENDS ${TOVRIN_RUN_DIR}/sounds/jungleNoise.mp3)
