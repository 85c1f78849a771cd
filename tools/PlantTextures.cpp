// Texture synthesis for the fern leaflet (see PlantTextures.h). The outline of every leaflet is
// made by the mesh; the texture adds the midrib, the side veins and the shading of the blade.
#include "PlantTextures.h"

#include "AssetNoise.h"

#include <algorithm>
#include <cmath>

namespace tovrin_tools {

Material makeFernLeaf(int size)
{
    Image color(size, size);
    HeightField bump(size, size);
    const Rgb blade{0.19f, 0.38f, 0.09f}, bladeLight{0.33f, 0.53f, 0.14f};
    const Rgb midrib{0.56f, 0.62f, 0.26f}, vein{0.36f, 0.54f, 0.17f}, rim{0.42f, 0.50f, 0.15f};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float across = std::fabs(u - 0.5f) * 2.0f; // 0 at the midrib, 1 at the edges
            const float midribLine = 1.0f - smoothStep(0.02f, 0.045f, across);
            // Side veins leave the midrib and curve towards the tip.
            const float veinPhase = (v - 0.55f * std::pow(across, 0.8f)) * 11.0f;
            const float veinDistance = std::fabs(veinPhase - std::round(veinPhase));
            const float veinLine = (1.0f - smoothStep(0.03f, 0.09f, veinDistance)) * (1.0f - midribLine);
            const float between = std::sin(3.14159265f * (veinPhase - std::floor(veinPhase)));
            const float noise = tileableFbm(u, v, 8, 4, 0.5f, 81u);

            Rgb c = mixRgb(blade, bladeLight, std::clamp(0.35f + 0.5f * v + 0.25f * noise - 0.25f * across, 0.0f, 1.0f));
            c = mixRgb(c, rim, smoothStep(0.82f, 1.0f, across) * 0.6f);
            c = mixRgb(c, vein, 0.7f * veinLine);
            c = mixRgb(c, midrib, midribLine);
            // A faint waxy sheen between the veins.
            c = scaleRgb(c, 0.92f + 0.1f * between + 0.04f * (hashUnit(x, y, 82u) - 0.5f));
            color.at(x, y) = c;

            const float h = 0.55f + 0.15f * between * (1.0f - across * 0.5f) - 0.35f * midribLine - 0.12f * veinLine
                          - 0.1f * across * across + 0.03f * noise;
            bump.at(x, y) = std::clamp(h, 0.0f, 1.0f);
        }
    }
    Image normal = normalMapFromHeights(bump, 4.0f * size / 512.0f);
    return Material{std::move(color), std::move(bump), std::move(normal)};
}

} // namespace tovrin_tools
