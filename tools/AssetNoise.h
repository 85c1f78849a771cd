// Deterministic noise for the asset generators: integer hashing, gradient noise, fractal sums and
// cellular (Worley) noise. Every function that takes a period repeats over it, so textures built
// from them tile without a seam.
#pragma once

#include <cstdint>

namespace tovrin_tools {

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t hashPoint(int32_t x, int32_t y, uint32_t seed);
// The hash of a lattice point mapped to [0, 1).
float hashUnit(int32_t x, int32_t y, uint32_t seed);

// Gradient noise in about [-1, 1]; the lattice repeats every `period` cells in x and y (0: never).
float gradientNoise(float x, float y, int period, uint32_t seed);

// Fractal sum of non-repeating gradient noise, x and y in cells of the first octave; about [-1, 1].
float plainFbm(float x, float y, int octaves, float gain, uint32_t seed);
// Fractal sum of gradient noise over the unit square, seamless across its edges: octave k has
// baseCells * 2^k cells per unit and the amplitude gain^k. Result normalised to about [-1, 1].
float tileableFbm(float u, float v, int baseCells, int octaves, float gain, uint32_t seed);
// Like tileableFbm, but each octave is folded (1 - |n|) into sharp crests; result in about [0, 1].
float tileableRidged(float u, float v, int baseCells, int octaves, float gain, uint32_t seed);

// Distances from (u, v) to the nearest and second nearest feature point of a jittered grid of
// cells x cells points over the unit square (repeating), in units of one cell, and the nearest's id.
struct CellDistances {
    float nearest;
    float second;
    uint32_t nearestId;
};
CellDistances cellNoise(float u, float v, int cells, uint32_t seed);

// Smooth Hermite step between edge0 and edge1.
float smoothStep(float edge0, float edge1, float x);
// Linear blend of a and b by t.
inline float mix(float a, float b, float t) { return a + (b - a) * t; }

} // namespace tovrin_tools
