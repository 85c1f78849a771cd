// The island's ground height (see IslandShape.h): a plateau meadow in the middle for the plants,
// falling over grassy slopes to sandy beaches, a rocky massif in the north-west, a rounded hill
// in the east, a low knoll in the south-east and a rock stack off the south-west shore.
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

// Shore profile: world height over the normalised distance d from the island's middle: a
// monotone cubic through the points below (no terraces, no overshoot), flat beyond both ends.
float shoreProfile(float d)
{
    struct Point { float d, y; };
    static const Point points[] = {
        {0.00f, kMeadowHeight}, {0.56f, kMeadowHeight}, {0.70f, 1.30f}, {0.80f, 0.85f},
        {0.90f, 0.32f},         {0.98f, 0.03f},         {1.07f, -0.45f}, {1.22f, -1.45f}, {1.42f, -2.0f},
    };
    constexpr int count = sizeof(points) / sizeof(points[0]);
    if (d <= points[0].d)
        return points[0].y;
    if (d >= points[count - 1].d)
        return points[count - 1].y;
    int i = 0;
    while (d > points[i + 1].d)
        ++i;
    // Tangents: the mean of the neighbouring secants, zero at a turn and at both ends, limited so
    // that the curve cannot overshoot (Fritsch-Carlson).
    auto secant = [&](int k) { return (points[k + 1].y - points[k].y) / (points[k + 1].d - points[k].d); };
    auto tangent = [&](int k) {
        if (k == 0 || k == count - 1)
            return 0.0f;
        const float a = secant(k - 1), b = secant(k);
        if (a * b <= 0.0f)
            return 0.0f;
        const float m = 0.5f * (a + b);
        return std::copysign(std::min(std::fabs(m), 3.0f * std::min(std::fabs(a), std::fabs(b))), m);
    };
    const float h = points[i + 1].d - points[i].d;
    const float t = (d - points[i].d) / h;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * points[i].y + (t3 - 2 * t2 + t) * h * tangent(i)
         + (-2 * t3 + 3 * t2) * points[i + 1].y + (t3 - t2) * h * tangent(i + 1);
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
    const float ridges = worldRidged(x, z, 0.32f, 5, seed);
    return height * falloff * ((1.0f - rockiness) + rockiness * 1.6f * ridges);
}

} // namespace

float groundHeight(float x, float z)
{
    // Warp the coastline so it winds instead of drawing an ellipse.
    const float wx = x + 2.4f * worldFbm(x, z, 0.09f, 3, 101u);
    const float wz = z + 2.4f * worldFbm(x + 40.0f, z, 0.09f, 3, 202u);
    const float d = std::hypot((wx - 12.4f) / 9.6f, (wz - 12.6f) / 10.0f);
    float height = shoreProfile(d);

    // Gentle undulation of the slopes; the meadow stays level.
    const float meadow = meadowMask(x, z);
    const float slopes = smoothStep(0.5f, 0.75f, d) * (1.0f - smoothStep(0.85f, 1.0f, d));
    height += (0.15f * worldFbm(x, z, 0.35f, 4, 303u) + 0.55f * std::max(0.0f, worldFbm(x, z, 0.16f, 3, 313u)))
            * slopes * (1.0f - meadow);
    height += 0.015f * worldFbm(x, z, 1.1f, 2, 404u) * meadow;

    // Relief beside the meadow: the rocky massif (north-west), the hill (east), the knoll (south-east)
    // and the stack (south-west).
    float relief = mound(x, z, 5.2f, 5.6f, 5.6f, 4.4f, 0.55f, 505u);
    relief += mound(x, z, 20.3f, 9.0f, 3.8f, 1.9f, 0.35f, 606u);
    relief += mound(x, z, 3.2f, 21.4f, 1.9f, 3.4f, 0.6f, 707u);
    relief += mound(x, z, 19.2f, 18.6f, 2.4f, 0.9f, 0.45f, 808u);
    height += relief * (1.0f - meadow);

    return std::clamp(height, kHeightBase, kHeightBase + kHeightScale);
}

float heightValue(float x, float z)
{
    return std::clamp((groundHeight(x, z) - kHeightBase) / kHeightScale, 0.0f, 1.0f);
}

} // namespace tovrin_tools
