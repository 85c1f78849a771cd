// HeightMapCode: how the island's height map (textures/level1.png) holds the terrain's heights,
// defined once. The generator (tools/TerrainTextures) encodes with it, tovrin-flight's HeightMap
// decodes with it, and the terrain shaders' copy (data/shaders/include/terrain_height.glsl) is
// held to it by tests/foundation/HeightMapCodeTest.
//
// A texel's red channel holds the height value h in [0, 1] in 1/255 steps, green the remainder of
// that rounding around the middle: h = R + (G - 0.5) / 255 with R and G in [0, 1]. The value stands
// for the world height y = 8 h - 2. Texel (i, j) of a W x H map lies at world
// x = (i + 0.5) / W * 25, z = (j + 0.5) / H * 25.
#pragma once

#include <algorithm>
#include <cmath>

namespace heightmap {

// The terrain's square: world x and z from 0 to kWorldSize.
constexpr double kWorldSize = 25.0;
// World height = kHeightScale * h + kHeightBase.
constexpr double kHeightScale = 8.0;
constexpr double kHeightBase = -2.0;

// The height value h of a texel from its red and green bytes (0 to 255).
inline double decodeValue(unsigned red, unsigned green)
{
    return red / 255.0 + (green / 255.0 - 0.5) / 255.0;
}

// The world height of a texel from its red and green bytes.
inline double worldHeight(unsigned red, unsigned green)
{
    return kHeightScale * decodeValue(red, green) + kHeightBase;
}

// The red and green bytes that hold the height value h in [0, 1], computed in h's own type (the
// generator works in float).
template <typename Real>
void encodeValue(Real h, unsigned char& red, unsigned char& green)
{
    const Real steps = h * Real(255);
    const Real coarse = std::round(steps);
    // The remainder lies in [-0.5, 0.5] steps; green spreads it over 0..255 around 127.5.
    const Real fine = std::clamp(std::round(Real(127.5) + (steps - coarse) * Real(255)), Real(0), Real(255));
    red = static_cast<unsigned char>(std::clamp(coarse, Real(0), Real(255)));
    green = static_cast<unsigned char>(fine);
}

} // namespace heightmap
