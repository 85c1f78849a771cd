# The jungle ambience: the library synthesises a seamless 40-second loop (Ambience.cpp over
# AmbienceSignal.cpp) and encodes it with LAME (LoopMp3.cpp); make_ambience writes it into the run
# directory's sounds/jungleNoise.mp3.
pkg_check_modules(LAME IMPORTED_TARGET lame)
add_library(tovrin_ambience_lib STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AmbienceSignal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ambience.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoopMp3.cpp)
target_include_directories(tovrin_ambience_lib PUBLIC ${CMAKE_CURRENT_LIST_DIR})
if(LAME_FOUND)
  target_link_libraries(tovrin_ambience_lib PUBLIC PkgConfig::LAME)
else()
  # Older LAME packages ship no pkg-config file; the library's name is fixed.
  target_link_libraries(tovrin_ambience_lib PUBLIC mp3lame)
endif()

add_executable(make_ambience ${CMAKE_CURRENT_LIST_DIR}/make_ambience.cpp)
target_link_libraries(make_ambience PRIVATE tovrin_ambience_lib)

add_custom_command(
  OUTPUT ${TOVRIN_RUN_DIR}/sounds/jungleNoise.mp3
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVRIN_RUN_DIR}/sounds
  COMMAND make_ambience ${TOVRIN_RUN_DIR}/sounds/jungleNoise.mp3
  DEPENDS make_ambience
  COMMENT "Synthesising sounds/jungleNoise.mp3")
add_custom_target(ambience ALL DEPENDS ${TOVRIN_RUN_DIR}/sounds/jungleNoise.mp3)
