// Texture synthesis for the landscape: the island height map, the three tiling detail materials
// (colour, bump and normal map each), the water's wave map and the sky panorama.
#pragma once

#include "AssetImage.h"

#include <vector>

namespace tovrin_tools {

// A tiling material: its colour (sRGB), its bump heights (1 = high) and the normal map derived from them.
struct Material {
    Image color;
    HeightField bump;
    Image normal;
};

// "level1.png": size x size texels over the terrain, texel (i, j) at world
// ((i + 0.5) / size * 25, (j + 0.5) / size * 25). R and B hold the height value in 1/255 steps,
// G the rounding remainder, by foundation/HeightMapCode.h.
std::vector<unsigned char> makeHeightMap(int size);
// Decodes one texel of makeHeightMap's bytes back into the height value in [0, 1].
float decodeHeightTexel(const unsigned char* rgb);

// Meadow grass seen from above: blades over dark soil.
Material makeGrass(int size);
// Beach sand: wind ripples, grain and a few shell fragments.
Material makeSand(int size);
// Weathered rock: cracked plates, strata and lichen.
Material makeStone(int size);

// "waterBump2.JPG": a tiling tangent-space normal map of small waves, written sRGB-encoded so
// that the sRGB texture returns the normal 0.5 + 0.5 n when sampled.
Image makeWaterWaves(int size);

// "skysphere2.jpg": an equirectangular sky with clouds, width = 2 * height, row 0 the zenith,
// the middle row the horizon, seamless between the first and the last column.
Image makeSky(int height);

} // namespace tovrin_tools
