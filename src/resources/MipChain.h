// The mipmap levels of an 8-bit image made on the CPU, so that a texture's chain can be built on
// any thread and uploaded level by level: the driver's glGenerateMipmap compiles a blit program
// for each format at its first use (about 200 ms each on a software driver), the filter is cheap.
#pragma once

#include <vector>

// Levels 1 .. n of a width x height image of tightly packed 8-bit texels with `channels` (3 or 4)
// channels, each level half the one above down to 1 x 1 (a side of 1 stays 1), each texel the mean
// of the 2 x 2 (or 2 x 1) texels above it: the mean across, then down, each rounded half up in 8.8
// fixed point as llvmpipe's own generation does (its levels to the bit). With srgb the colour
// channels are averaged as linear light and encoded again, rounded to nearest (within one step of
// llvmpipe's); alpha is always linear. Empty when a side is not a power of two: the caller leaves
// those to the driver.
std::vector<std::vector<unsigned char>> halvedLevels(const unsigned char* pixels, int width, int height, int channels,
                                                     bool srgb);
