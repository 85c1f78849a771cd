# Asset generators: textures, the plant mesh and the camera flight. They are built from
# tools/*.cpp and run on every build whose generator sources changed, writing straight into the
# run directory, so `cmake --build` leaves textures/, models/ and camera.txt ready to use.
add_library(tovrin_asset_lib STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AssetNoise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandShape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerrainTextures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlantTextures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlantMesh.cpp)
target_include_directories(tovrin_asset_lib PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The generators run inside every build; optimise them even in debug builds.
target_compile_options(tovrin_asset_lib PRIVATE -O2)
# foundation/HeightMapCode.h: the height map's encoding, shared with tovrin-flight and the shaders' test.
target_link_libraries(tovrin_asset_lib PUBLIC Threads::Threads tovrin_foundation)

foreach(generator make_textures make_plant)
  add_executable(${generator} ${CMAKE_CURRENT_LIST_DIR}/${generator}.cpp)
  target_link_libraries(${generator} PRIVATE tovrin_asset_lib)
endforeach()

# The flight is made from the key poses in flight_keys.txt by the flight tools' curve and
# clearance (flight/, the library tovrin-flight uses), over the island's height function.
add_library(tovrin_start_flight STATIC ${CMAKE_CURRENT_LIST_DIR}/FlightPath.cpp)
target_compile_options(tovrin_start_flight PRIVATE -Wall -Wextra -O2)
target_link_libraries(tovrin_start_flight PUBLIC tovrin_asset_lib tovrin_flight_path)
add_executable(make_flight ${CMAKE_CURRENT_LIST_DIR}/make_flight.cpp)
target_link_libraries(make_flight PRIVATE tovrin_start_flight)

set(TOVRIN_TEXTURE_FILES
  waterBump2.JPG skysphere2.jpg level1.png
  terrain_gras.jpg terrain_gras_normal.jpg terrain_gras_bump.jpg
  terrain_sand.jpg terrain_sand_normal.jpg terrain_sand_bump.jpg
  stone09.jpg stone09n.jpg stone09b.jpg
  Tovrin.color.jpg Tovrin.bump.jpg Tovrin.normal.jpg)
list(TRANSFORM TOVRIN_TEXTURE_FILES PREPEND ${TOVRIN_RUN_DIR}/textures/ OUTPUT_VARIABLE TOVRIN_TEXTURE_OUTPUTS)

add_custom_command(OUTPUT ${TOVRIN_TEXTURE_OUTPUTS}
  COMMAND make_textures ${TOVRIN_RUN_DIR}
  DEPENDS make_textures
  COMMENT "Generating textures into ${TOVRIN_RUN_DIR}/textures"
  VERBATIM)

add_custom_command(OUTPUT ${TOVRIN_RUN_DIR}/models/Tovrin.mesh.xml
  COMMAND make_plant ${TOVRIN_RUN_DIR}
  DEPENDS make_plant
  COMMENT "Generating the plant mesh into ${TOVRIN_RUN_DIR}/models"
  VERBATIM)

add_custom_command(OUTPUT ${TOVRIN_RUN_DIR}/camera.txt
  COMMAND make_flight ${TOVRIN_RUN_DIR} ${CMAKE_CURRENT_LIST_DIR}/flight_keys.txt
  DEPENDS make_flight ${CMAKE_CURRENT_LIST_DIR}/flight_keys.txt
  COMMENT "Generating the camera flight ${TOVRIN_RUN_DIR}/camera.txt"
  VERBATIM)

add_custom_target(tovrin_assets ALL DEPENDS
  ${TOVRIN_TEXTURE_OUTPUTS} ${TOVRIN_RUN_DIR}/models/Tovrin.mesh.xml ${TOVRIN_RUN_DIR}/camera.txt)
