// The island's ground height (see IslandShape.h): a plateau meadow in the middle for the plants,
// falling over grassy slopes to sandy beaches, a rocky massif in the north-west, a rounded hill
// in the east and a rock stack off the south-west shore.
#include "IslandShape.h"

#include "AssetNoise.h"

#include <algorithm>
#include <cmath>

namespace tovrin_tools {

namespace {

// Non-repeating fractal noise in world units (the island itself need not tile).
float worldFbm(float x, float z, float frequency, int octaves, uint32_t seed)
{
    float sum = 0.0f, norm = 0.0f, amplitude = 1.0f;
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * gradientNoise(x * frequency, z * frequency, 0, seed + 31u * k);
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / norm;
}

// Folded noise with sharp crests, for rock ridges.
float worldRidged(float x, float z, float frequency, int octaves, uint32_t seed)
{
    float sum = 0.0f, norm = 0.0f, amplitude = 1.0f;
    for (int k = 0; k < octaves; ++k) {
        const float n = 1.0f - std::fabs(gradientNoise(x * frequency, z * frequency, 0, seed + 57u * k));
        sum += amplitude * n * n;
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / norm;
}

// Shore profile: world height over the normalised distance d from the island's middle
// (piecewise cubic through the points below, flat at both ends).
float shoreProfile(float d)
{
    struct Point { float d, y; };
    static const Point points[] = {
        {0.00f, kMeadowHeight}, {0.60f, kMeadowHeight}, {0.74f, 1.15f}, {0.86f, 0.45f},
        {0.97f, 0.02f},         {1.06f, -0.45f},        {1.22f, -1.45f}, {1.42f, -2.0f},
    };
    constexpr int count = sizeof(points) / sizeof(points[0]);
    if (d <= points[0].d)
        return points[0].y;
    if (d >= points[count - 1].d)
        return points[count - 1].y;
    int i = 0;
    while (d > points[i + 1].d)
        ++i;
    // Smooth step between neighbouring points: flat at every point, so the profile never overshoots.
    const float t = (d - points[i].d) / (points[i + 1].d - points[i].d);
    return mix(points[i].y, points[i + 1].y, t * t * (3.0f - 2.0f * t));
}

// 1 inside the rectangle that holds the plant rows, falling smoothly to 0 over `margin`.
float meadowMask(float x, float z)
{
    const float margin = 1.6f;
    const float inX = smoothStep(7.6f - margin, 7.6f, x) * (1.0f - smoothStep(16.8f, 16.8f + margin, x));
    const float inZ = smoothStep(7.8f - margin, 7.8f, z) * (1.0f - smoothStep(17.0f, 17.0f + margin, z));
    return inX * inZ;
}

// A rounded mound of the given radius and height with a rocky, ridged top.
float mound(float x, float z, float cx, float cz, float radius, float height, float rockiness, uint32_t seed)
{
    const float r = std::hypot(x - cx, z - cz) / radius;
    if (r >= 1.0f)
        return 0.0f;
    const float falloff = (1.0f - r * r) * (1.0f - r * r);
    const float ridges = worldRidged(x, z, 0.45f, 5, seed);
    return height * falloff * ((1.0f - rockiness) + rockiness * 1.6f * ridges);
}

} // namespace

float groundHeight(float x, float z)
{
    // Warp the coastline so it winds instead of drawing an ellipse.
    const float wx = x + 1.3f * worldFbm(x, z, 0.12f, 3, 101u);
    const float wz = z + 1.3f * worldFbm(x + 40.0f, z, 0.12f, 3, 202u);
    const float d = std::hypot((wx - 12.4f) / 9.6f, (wz - 12.6f) / 10.0f);
    float height = shoreProfile(d);

    // Gentle undulation of the slopes; the meadow stays level.
    const float meadow = meadowMask(x, z);
    height += 0.18f * worldFbm(x, z, 0.35f, 4, 303u) * smoothStep(0.55f, 0.9f, d) * (1.0f - meadow);
    height += 0.015f * worldFbm(x, z, 1.1f, 2, 404u) * meadow;

    // Relief beside the meadow: the rocky massif (north-west), the hill (east) and the stack (south-west).
    float relief = mound(x, z, 5.2f, 5.6f, 5.6f, 4.4f, 0.55f, 505u);
    relief += mound(x, z, 20.3f, 9.0f, 3.8f, 1.9f, 0.35f, 606u);
    relief += mound(x, z, 3.2f, 21.4f, 1.9f, 3.4f, 0.6f, 707u);
    height += relief * (1.0f - meadow);

    return std::clamp(height, kHeightBase, kHeightBase + kHeightScale);
}

float heightValue(float x, float z)
{
    return std::clamp((groundHeight(x, z) - kHeightBase) / kHeightScale, 0.0f, 1.0f);
}

} // namespace tovrin_tools
