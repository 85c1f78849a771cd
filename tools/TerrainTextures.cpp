// Texture synthesis for the landscape (see TerrainTextures.h). Colours are chosen in sRGB, the
// encoding the colour files are stored in; bump maps are linear heights with 1 the highest point.
// Every detail material is built from noise that repeats over the unit square, so it tiles.
#include "TerrainTextures.h"

#include "AssetNoise.h"
#include "IslandShape.h"

#include "foundation/HeightMapCode.h"

#include <algorithm>
#include <cmath>

namespace tovrin_tools {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Unit-square coordinates of a texel's centre.
float texelCentre(int i, int size) { return (i + 0.5f) / size; }

// Draws one tapered, anti-aliased grass blade from (x0, y0) along (dx, dy) into the colour and
// height layers, wrapping around the edges. A blade covers a texel only where it stands higher.
void drawBlade(Image& color, HeightField& height, float x0, float y0, float dx, float dy,
               float baseWidth, float baseHeight, const Rgb& tint)
{
    const int size = color.width;
    const float length2 = dx * dx + dy * dy;
    const int minX = static_cast<int>(std::floor(std::min(x0, x0 + dx) - baseWidth - 1.0f));
    const int maxX = static_cast<int>(std::ceil(std::max(x0, x0 + dx) + baseWidth + 1.0f));
    const int minY = static_cast<int>(std::floor(std::min(y0, y0 + dy) - baseWidth - 1.0f));
    const int maxY = static_cast<int>(std::ceil(std::max(y0, y0 + dy) + baseWidth + 1.0f));
    for (int py = minY; py <= maxY; ++py) {
        for (int px = minX; px <= maxX; ++px) {
            const float cx = px + 0.5f - x0;
            const float cy = py + 0.5f - y0;
            const float t = std::clamp((cx * dx + cy * dy) / length2, 0.0f, 1.0f);
            const float distance = std::hypot(cx - t * dx, cy - t * dy);
            const float halfWidth = 0.5f * baseWidth * (1.0f - 0.85f * t);
            const float coverage = std::clamp(halfWidth - distance + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0.0f)
                continue;
            const int wx = ((px % size) + size) % size;
            const int wy = ((py % size) + size) % size;
            // The blade rises towards its tip and is rounded across its width.
            const float across = 1.0f - std::min(1.0f, distance / std::max(halfWidth, 0.3f));
            const float h = baseHeight + 0.35f * t + 0.08f * across;
            if (h <= height.at(wx, wy))
                continue;
            const Rgb shaded = scaleRgb(tint, 0.55f + 0.55f * t + 0.15f * across);
            color.at(wx, wy) = mixRgb(color.at(wx, wy), shaded, coverage);
            height.at(wx, wy) = mix(height.at(wx, wy), h, coverage);
        }
    }
}

} // namespace

std::vector<unsigned char> makeHeightMap(int size)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(size) * size * 3);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            const float x = texelCentre(i, size) * kTerrainSize;
            const float z = texelCentre(j, size) * kTerrainSize;
            unsigned char* texel = &bytes[(static_cast<size_t>(j) * size + i) * 3];
            heightmap::encodeValue(heightValue(x, z), texel[0], texel[1]);
            texel[2] = texel[0];
        }
    }
    return bytes;
}

float decodeHeightTexel(const unsigned char* rgb)
{
    return static_cast<float>(heightmap::decodeValue(rgb[0], rgb[1]));
}

Material makeGrass(int size)
{
    Image color(size, size);
    HeightField bump(size, size);
    const float scale = size / 1024.0f;

    // Soil and matted old growth under the blades.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = texelCentre(x, size), v = texelCentre(y, size);
            const float n = tileableFbm(u, v, 16, 6, 0.55f, 11u);
            const float patch = tileableFbm(u, v, 4, 3, 0.5f, 12u);
            const Rgb soil = mixRgb(Rgb{0.16f, 0.13f, 0.08f}, Rgb{0.12f, 0.20f, 0.06f}, smoothStep(-0.4f, 0.4f, n + patch));
            color.at(x, y) = scaleRgb(soil, 0.8f + 0.4f * hashUnit(x, y, 13u));
            bump.at(x, y) = 0.12f + 0.1f * n;
        }
    }

    // Blades: greener and denser where the patch noise is high, drier where it is low.
    const Rgb deep{0.10f, 0.24f, 0.05f}, lush{0.24f, 0.42f, 0.09f}, light{0.42f, 0.52f, 0.15f}, dry{0.52f, 0.48f, 0.24f};
    const int bladeCount = size * size / 12;
    for (int k = 0; k < bladeCount; ++k) {
        const float x0 = hashUnit(k, 1, 21u) * size;
        const float y0 = hashUnit(k, 2, 21u) * size;
        const float u = x0 / size, v = y0 / size;
        const float patch = tileableFbm(u, v, 4, 3, 0.5f, 12u);
        const float clump = tileableFbm(u, v, 24, 2, 0.5f, 22u);
        // Blades in a clump lean the same way, with some scatter.
        const float angle = kTwoPi * (clump * 1.5f + 0.35f * (hashUnit(k, 3, 21u) - 0.5f));
        const float length = scale * (9.0f + 16.0f * hashUnit(k, 4, 21u));
        const float width = scale * (1.5f + 1.3f * hashUnit(k, 5, 21u));
        const float pick = hashUnit(k, 6, 21u) + 0.5f * patch;
        Rgb tint = pick < 0.35f ? mixRgb(deep, lush, pick / 0.35f)
                 : pick < 0.8f  ? mixRgb(lush, light, (pick - 0.35f) / 0.45f)
                                : mixRgb(light, dry, std::min(1.0f, (pick - 0.8f) / 0.5f));
        tint = scaleRgb(tint, 0.85f + 0.3f * hashUnit(k, 7, 21u));
        drawBlade(color, bump, x0, y0, std::cos(angle) * length, std::sin(angle) * length, width,
                  0.25f + 0.4f * hashUnit(k, 8, 21u), tint);
    }
    for (float& h : bump.values)
        h = std::clamp(h, 0.0f, 1.0f);
    Image normal = normalMapFromHeights(bump, 2.5f * scale);
    return Material{std::move(color), std::move(bump), std::move(normal)};
}

Material makeSand(int size)
{
    Image color(size, size);
    HeightField bump(size, size);
    const Rgb wet{0.62f, 0.53f, 0.39f}, base{0.80f, 0.71f, 0.54f}, bright{0.90f, 0.83f, 0.66f};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = texelCentre(x, size), v = texelCentre(y, size);
            // Wind ripples: an integer wave vector keeps them periodic; noise bends the crests.
            const float warp = tileableFbm(u, v, 3, 4, 0.5f, 31u);
            const float phase = kTwoPi * (3.0f * u + 8.0f * v) + 4.0f * warp;
            const float wave = 0.5f + 0.5f * std::sin(phase + 0.6f * std::sin(phase));
            const float strength = smoothStep(-0.5f, 0.3f, tileableFbm(u, v, 2, 3, 0.5f, 32u));
            const float ripple = wave * strength;
            const float grainNoise = tileableFbm(u, v, 128, 2, 0.6f, 33u);
            const float speck = hashUnit(x, y, 34u);
            const float large = tileableFbm(u, v, 4, 4, 0.5f, 35u);

            // Lee sides of the ripples (falling phase) lie a little darker than the crests.
            const float lee = std::cos(phase + 0.6f * std::sin(phase));
            Rgb c = mixRgb(wet, base, smoothStep(-0.9f, -0.1f, large));
            c = mixRgb(c, bright, 0.45f * smoothStep(0.0f, 0.6f, large) + 0.3f * ripple);
            c = scaleRgb(c, 1.0f - 0.07f * strength * lee);
            c = scaleRgb(c, 0.93f + 0.07f * grainNoise + 0.08f * (hashUnit(x, y, 36u) - 0.5f));
            // Dark mineral grains gather in the ripple troughs; a few bright quartz grains everywhere.
            if (speck < 0.02f + 0.06f * (1.0f - wave) * strength)
                c = scaleRgb(c, 0.6f);
            else if (speck > 0.985f)
                c = mixRgb(c, Rgb{0.97f, 0.95f, 0.90f}, 0.6f);

            float h = 0.45f + 0.3f * ripple + 0.05f * grainNoise + 0.04f * (hashUnit(x, y, 37u) - 0.5f);
            // Shell fragments: a few small, irregular pale flecks.
            const CellDistances shell = cellNoise(u, v, 24, 38u);
            const float ragged = 0.035f * tileableFbm(u, v, 96, 2, 0.5f, 39u);
            const float shellRadius = 0.05f + 0.05f * (shell.nearestId % 7) / 7.0f + ragged;
            if (shell.nearestId % 9 == 0 && shell.nearest < shellRadius) {
                const float edge = smoothStep(shellRadius, shellRadius * 0.5f, shell.nearest);
                const Rgb shellColor = (shell.nearestId % 3 == 0) ? Rgb{0.86f, 0.78f, 0.70f} : Rgb{0.90f, 0.87f, 0.78f};
                c = mixRgb(c, shellColor, 0.8f * edge);
                h += 0.08f * edge;
            }
            color.at(x, y) = c;
            bump.at(x, y) = std::clamp(h, 0.0f, 1.0f);
        }
    }
    Image normal = normalMapFromHeights(bump, 6.0f * size / 1024.0f);
    return Material{std::move(color), std::move(bump), std::move(normal)};
}

Material makeStone(int size)
{
    Image color(size, size);
    HeightField bump(size, size);
    const Rgb dark{0.27f, 0.26f, 0.24f}, mid{0.49f, 0.46f, 0.42f}, pale{0.66f, 0.63f, 0.58f};
    const Rgb lichenYellow{0.63f, 0.62f, 0.36f}, lichenPale{0.74f, 0.73f, 0.63f}, moss{0.20f, 0.27f, 0.10f};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = texelCentre(x, size), v = texelCentre(y, size);
            // Cracked plates: cell borders, bent by noise so they do not look like a Voronoi diagram.
            const float bendU = u + 0.07f * tileableFbm(u, v, 5, 4, 0.5f, 41u);
            const float bendV = v + 0.07f * tileableFbm(u, v, 5, 4, 0.5f, 42u);
            const float wu = bendU - std::floor(bendU), wv = bendV - std::floor(bendV);
            const CellDistances cells = cellNoise(wu, wv, 4, 43u);
            const CellDistances chips = cellNoise(wu, wv, 11, 143u);
            // Crack width and depth wander; some stretches of border close up entirely.
            const float crackNoise = tileableFbm(u, v, 12, 3, 0.5f, 51u);
            const float crackWidth = std::max(0.0f, 0.02f + 0.07f * crackNoise);
            const float crack = (1.0f - smoothStep(0.0f, crackWidth + 1e-3f, cells.second - cells.nearest))
                              * smoothStep(-0.35f, 0.0f, crackNoise);
            const float hairline = (1.0f - smoothStep(0.0f, 0.05f, chips.second - chips.nearest))
                                 * smoothStep(0.05f, 0.4f, tileableFbm(u, v, 10, 2, 0.5f, 52u));
            const float plateTilt = (cells.nearestId % 1000) / 1000.0f;

            const float rough = tileableRidged(u, v, 8, 6, 0.55f, 44u);
            const float fine = tileableFbm(u, v, 64, 3, 0.5f, 45u);
            const float strata = 0.5f + 0.5f * std::sin(kTwoPi * (2.0f * u + 9.0f * v) + 5.0f * tileableFbm(u, v, 4, 3, 0.5f, 46u));
            const float large = tileableFbm(u, v, 3, 3, 0.5f, 47u);
            const float pits = smoothStep(-0.25f, -0.55f, tileableFbm(u, v, 32, 3, 0.5f, 53u));

            Rgb c = mixRgb(dark, mid, smoothStep(-0.8f, 0.3f, large + 0.4f * (plateTilt - 0.5f)));
            c = mixRgb(c, pale, 0.55f * smoothStep(0.3f, 0.9f, rough) + 0.12f * strata);
            c = mixRgb(c, Rgb{0.52f, 0.43f, 0.34f}, 0.3f * smoothStep(0.2f, 0.7f, tileableFbm(u, v, 6, 3, 0.5f, 54u)));
            c = scaleRgb(c, 0.88f + 0.15f * fine + 0.08f * (hashUnit(x, y, 48u) - 0.5f) - 0.3f * pits);
            // Lichen grows in speckled patches on the exposed faces, moss in the cracks.
            const float lichen = tileableFbm(u, v, 14, 5, 0.6f, 49u) + 0.25f * (hashUnit(x, y, 55u) - 0.5f);
            const float lichenCover = smoothStep(0.28f, 0.36f, lichen) * (1.0f - crack);
            c = mixRgb(c, (cells.nearestId % 2) ? lichenYellow : lichenPale, 0.7f * lichenCover);
            c = mixRgb(c, moss, 0.6f * crack * smoothStep(-0.2f, 0.3f, tileableFbm(u, v, 8, 2, 0.5f, 50u)));
            c = scaleRgb(c, 1.0f - 0.5f * crack - 0.25f * hairline);
            color.at(x, y) = c;

            const float h = 0.4f + 0.12f * plateTilt + 0.35f * rough + 0.05f * fine + 0.05f * strata
                          + 0.02f * lichenCover - 0.3f * crack - 0.08f * hairline - 0.08f * pits;
            bump.at(x, y) = std::clamp(h, 0.0f, 1.0f);
        }
    }
    Image normal = normalMapFromHeights(bump, 8.0f * size / 1024.0f);
    return Material{std::move(color), std::move(bump), std::move(normal)};
}

Image makeWaterWaves(int size)
{
    // Waves of integer wave numbers over the tile, mostly running along one wind direction.
    // Each wave's amplitude falls with its wave number, so all of them are about equally steep.
    struct Wave { int kx, ky; float steepness; float phase; };
    static const Wave waves[] = {
        {2, 1, 1.00f, 0.3f}, {3, 1, 0.90f, 1.9f}, {1, 3, 0.70f, 4.1f}, {4, 3, 0.80f, 2.6f},
        {5, 2, 0.80f, 5.2f}, {7, 3, 0.70f, 0.8f}, {2, 7, 0.50f, 3.3f}, {9, 5, 0.60f, 1.2f},
        {11, 4, 0.50f, 4.7f}, {6, -5, 0.45f, 2.2f}, {13, 7, 0.40f, 0.1f}, {3, -8, 0.40f, 5.9f},
        {17, 9, 0.30f, 3.9f}, {-7, 15, 0.25f, 1.6f},
    };
    HeightField height(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = texelCentre(x, size), v = texelCentre(y, size);
            float h = 0.0f;
            for (const Wave& w : waves) {
                // Sharper crests than troughs, as on wind-driven water.
                const float s = 0.5f + 0.5f * std::sin(kTwoPi * (w.kx * u + w.ky * v) + w.phase);
                h += w.steepness / std::hypot(float(w.kx), float(w.ky)) * (s * s - 0.35f);
            }
            h += 0.03f * tileableFbm(u, v, 24, 3, 0.5f, 61u);
            height.at(x, y) = h;
        }
    }
    Image normal = normalMapFromHeights(height, 0.03f * size);
    // The texture is stored as sRGB: encode so that sampling returns the plain 0.5 + 0.5 n.
    for (Rgb& p : normal.pixels)
        p = Rgb{linearToSrgb(p.r), linearToSrgb(p.g), linearToSrgb(p.b)};
    return normal;
}

Image makeSky(int height)
{
    const int width = 2 * height;
    Image sky(width, height);
    const Rgb zenith{0.24f, 0.45f, 0.78f}, horizon{0.74f, 0.83f, 0.92f};
    const Rgb haze{0.66f, 0.74f, 0.82f}, deepBelow{0.36f, 0.46f, 0.56f};
    const Rgb cloudTop{0.98f, 0.98f, 0.97f}, cloudBase{0.60f, 0.64f, 0.71f};
    for (int row = 0; row < height; ++row) {
        const float v = texelCentre(row, height);
        // Row 0 looks straight up, the middle row at the horizon, the last row straight down.
        const float elevation = (0.5f - v) * 3.14159265f;
        const float up = std::sin(elevation);
        const float around = std::cos(elevation);
        for (int column = 0; column < width; ++column) {
            const float u = texelCentre(column, width);
            const float azimuth = kTwoPi * u;
            const float dx = std::cos(azimuth) * around;
            const float dz = std::sin(azimuth) * around;

            Rgb c;
            if (up >= 0.0f) {
                c = mixRgb(zenith, horizon, std::pow(1.0f - up, 4.0f));
                // Clouds lie on a flat layer overhead: the projection makes them shrink and crowd towards the horizon.
                const float px = dx / (up + 0.08f);
                const float pz = dz / (up + 0.08f);
                const float shape = plainFbm(px * 1.6f + 3.7f, pz * 1.6f + 6.1f, 6, 0.52f, 71u);
                const float coverage = plainFbm(px * 0.25f, pz * 0.25f, 2, 0.5f, 72u);
                const float density = smoothStep(0.02f, 0.36f, shape + 0.35f * coverage);
                const float thick = smoothStep(0.2f, 0.7f, shape + 0.35f * coverage);
                // Thin high streaks add some texture to the open sky.
                const float streak = smoothStep(0.2f, 0.7f, plainFbm(px * 0.4f, pz * 2.0f, 5, 0.5f, 73u));
                const float nearHorizon = smoothStep(0.0f, 0.1f, up);
                Rgb cloud = mixRgb(cloudTop, cloudBase, 0.75f * thick);
                c = mixRgb(c, Rgb{0.92f, 0.94f, 0.97f}, 0.25f * streak * nearHorizon);
                c = mixRgb(c, cloud, density * (0.35f + 0.65f * nearHorizon));
                // Distant haze softens everything near the horizon.
                c = mixRgb(c, horizon, 0.6f * (1.0f - smoothStep(0.0f, 0.06f, up)));
            } else {
                c = mixRgb(horizon, haze, smoothStep(0.0f, 0.05f, -up));
                c = mixRgb(c, deepBelow, smoothStep(0.05f, 0.8f, -up));
            }
            sky.at(column, row) = c;
        }
    }
    return sky;
}

} // namespace tovrin_tools
