// Texture synthesis for the fern: one leaflet's colour, bump and normal map ("Tovrin.*.jpg").
// Run at build time by make_textures; the plant node loads the files at pipeline assembly.
#pragma once

#include "TerrainTextures.h"

namespace tovrin_tools {

// A fern leaflet filling the square: u runs across it (midrib at u = 0.5), v from its base (v = 0,
// the first row) to its tip. The stem of a frond uses the midrib's narrow band around u = 0.5.
Material makeFernLeaf(int size);

} // namespace tovrin_tools
