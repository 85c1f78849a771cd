// The island's ground height as a function of world position. The height map generator samples
// it into "level1.png" and the flight generator keeps the camera above it, so both agree.
#pragma once

#include "foundation/HeightMapCode.h"

namespace tovrin_tools {

// The terrain covers world x and z in [0, kTerrainSize] (the terrain node's local scale).
constexpr float kTerrainSize = float(heightmap::kWorldSize);
// A height-map value h in [0, 1] stands for the world height kHeightScale * h + kHeightBase
// (foundation/HeightMapCode.h).
constexpr float kHeightScale = float(heightmap::kHeightScale);
constexpr float kHeightBase = float(heightmap::kHeightBase);
// The meadow where the plants stand lies flat at this world height.
constexpr float kMeadowHeight = 1.55f;

// World-space ground height at (x, z); the water surface is y = 0.
float groundHeight(float x, float z);
// The height-map value in [0, 1] that encodes groundHeight(x, z).
float heightValue(float x, float z);

} // namespace tovrin_tools
