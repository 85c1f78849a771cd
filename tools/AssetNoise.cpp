// Deterministic noise for the asset generators (see AssetNoise.h). Only integer hashing and
// plain float arithmetic: the same build gives the same bytes on every run.
#include "AssetNoise.h"

#include <algorithm>
#include <cmath>

namespace tovrin_tools {

namespace {

// Wraps a lattice coordinate into [0, period) so that noise repeats; period 0 leaves it alone.
int32_t wrap(int32_t i, int period)
{
    if (period <= 0)
        return i;
    const int32_t r = i % period;
    return r < 0 ? r + period : r;
}

// Quintic fade: continuous second derivative, so normal maps built from the noise show no grid.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Unit gradients in 32 directions (angle 2 pi k / 32 plus a small offset, so no gradient lies
// on an axis): a table lookup instead of a sine and cosine per lattice point.
struct GradientTable {
    float x[32], y[32];
    GradientTable()
    {
        for (int k = 0; k < 32; ++k) {
            const double angle = 6.283185307179586 * (k + 0.37) / 32.0;
            x[k] = static_cast<float>(std::cos(angle));
            y[k] = static_cast<float>(std::sin(angle));
        }
    }
};
const GradientTable kGradients;

// Dot product of the lattice point's pseudo-random unit gradient with the offset (dx, dy).
float gradientDot(int32_t ix, int32_t iy, uint32_t seed, float dx, float dy)
{
    const uint32_t k = hashPoint(ix, iy, seed) >> 27;
    return kGradients.x[k] * dx + kGradients.y[k] * dy;
}

} // namespace

uint32_t hashPoint(int32_t x, int32_t y, uint32_t seed)
{
    // Two rounds of multiply-xorshift over the packed inputs (a variant of the murmur finaliser).
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h = (h ^ (h >> 13)) * 0x297A2D39u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

float hashUnit(int32_t x, int32_t y, uint32_t seed)
{
    return static_cast<float>(hashPoint(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float gradientNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int32_t x0 = static_cast<int32_t>(fx);
    const int32_t y0 = static_cast<int32_t>(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const int32_t ax = wrap(x0, period), bx = wrap(x0 + 1, period);
    const int32_t ay = wrap(y0, period), by = wrap(y0 + 1, period);

    const float n00 = gradientDot(ax, ay, seed, dx, dy);
    const float n10 = gradientDot(bx, ay, seed, dx - 1.0f, dy);
    const float n01 = gradientDot(ax, by, seed, dx, dy - 1.0f);
    const float n11 = gradientDot(bx, by, seed, dx - 1.0f, dy - 1.0f);
    const float u = fade(dx);
    const float v = fade(dy);
    // Plain gradient noise stays within about +-0.7; scale it to use [-1, 1].
    return 1.41421356f * mix(mix(n00, n10, u), mix(n01, n11, u), v);
}

float plainFbm(float x, float y, int octaves, float gain, uint32_t seed)
{
    float sum = 0.0f;
    float norm = 0.0f;
    float amplitude = 1.0f;
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * gradientNoise(x, y, 0, seed + 1013u * k);
        norm += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
    }
    return sum / norm;
}

float tileableFbm(float u, float v, int baseCells, int octaves, float gain, uint32_t seed)
{
    float sum = 0.0f;
    float norm = 0.0f;
    float amplitude = 1.0f;
    int cells = baseCells;
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * gradientNoise(u * cells, v * cells, cells, seed + 1013u * k);
        norm += amplitude;
        amplitude *= gain;
        cells *= 2;
    }
    return sum / norm;
}

float tileableRidged(float u, float v, int baseCells, int octaves, float gain, uint32_t seed)
{
    float sum = 0.0f;
    float norm = 0.0f;
    float amplitude = 1.0f;
    int cells = baseCells;
    for (int k = 0; k < octaves; ++k) {
        const float n = 1.0f - std::fabs(gradientNoise(u * cells, v * cells, cells, seed + 7919u * k));
        sum += amplitude * n * n;
        norm += amplitude;
        amplitude *= gain;
        cells *= 2;
    }
    return sum / norm;
}

CellDistances cellNoise(float u, float v, int cells, uint32_t seed)
{
    const float x = u * cells;
    const float y = v * cells;
    const int32_t cx = static_cast<int32_t>(std::floor(x));
    const int32_t cy = static_cast<int32_t>(std::floor(y));
    CellDistances result{1e9f, 1e9f, 0u};
    for (int32_t j = cy - 1; j <= cy + 1; ++j) {
        for (int32_t i = cx - 1; i <= cx + 1; ++i) {
            const int32_t wi = wrap(i, cells);
            const int32_t wj = wrap(j, cells);
            const float px = i + hashUnit(wi, wj, seed);
            const float py = j + hashUnit(wi, wj, seed ^ 0xA5A5A5A5u);
            const float d = std::hypot(px - x, py - y);
            if (d < result.nearest) {
                result.second = result.nearest;
                result.nearest = d;
                result.nearestId = hashPoint(wi, wj, seed + 17u);
            } else if (d < result.second) {
                result.second = d;
            }
        }
    }
    return result;
}

float smoothStep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace tovrin_tools
