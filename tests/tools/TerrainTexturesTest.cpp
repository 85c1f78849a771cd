// The synthesised textures: detail materials, the water's waves and the sky join without a seam
// where they wrap, and the water map samples as unit normals once its sRGB storage is decoded.
#include "TerrainTextures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace tovrin_tools;

namespace {

float difference(const Rgb& a, const Rgb& b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// Mean colour difference between column x and column x + 1 (wrapping), over all rows.
float columnStep(const Image& image, int x)
{
    float sum = 0.0f;
    for (int y = 0; y < image.height; ++y)
        sum += difference(image.at(x, y), image.at((x + 1) % image.width, y));
    return sum / image.height;
}

float rowStep(const Image& image, int y)
{
    float sum = 0.0f;
    for (int x = 0; x < image.width; ++x)
        sum += difference(image.at(x, y), image.at(x, (y + 1) % image.height));
    return sum / image.width;
}

// The step across the wrap must look like any other step between neighbours.
void expectSeamless(const Image& image, bool rowsWrap, const std::string& what)
{
    float interior = 0.0f;
    for (int x = image.width / 4; x < image.width / 4 + 16; ++x)
        interior += columnStep(image, x) / 16.0f;
    EXPECT_LT(columnStep(image, image.width - 1), 1.5f * interior + 0.01f) << what << ": seam between last and first column";
    if (!rowsWrap)
        return;
    interior = 0.0f;
    for (int y = image.height / 4; y < image.height / 4 + 16; ++y)
        interior += rowStep(image, y) / 16.0f;
    EXPECT_LT(rowStep(image, image.height - 1), 1.5f * interior + 0.01f) << what << ": seam between last and first row";
}

} // namespace

TEST(TerrainTextures, DetailMaterialsTileWithoutSeams)
{
    const struct {
        const char* name;
        std::function<Material(int)> make;
    } materials[] = {{"grass", makeGrass}, {"sand", makeSand}, {"stone", makeStone}};
    for (const auto& material : materials) {
        const Material m = material.make(256);
        expectSeamless(m.color, true, std::string(material.name) + " colour");
        expectSeamless(greyImage(m.bump), true, std::string(material.name) + " bump");
        expectSeamless(m.normal, true, std::string(material.name) + " normal");
    }
}

TEST(TerrainTextures, WaterWavesTileAndSampleAsUnitNormals)
{
    const Image waves = makeWaterWaves(256);
    expectSeamless(waves, true, "water");
    for (const Rgb& texel : waves.pixels) {
        const float x = 2.0f * srgbToLinear(texel.r) - 1.0f;
        const float y = 2.0f * srgbToLinear(texel.g) - 1.0f;
        const float z = 2.0f * srgbToLinear(texel.b) - 1.0f;
        ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0f, 1e-3f);
        ASSERT_GT(z, 0.5f) << "waves this steep would fold the reflection over";
    }
}

TEST(TerrainTextures, SkyClosesAroundTheHorizonAndRunsFromZenithToNadir)
{
    const Image sky = makeSky(256);
    ASSERT_EQ(sky.width, 512);
    expectSeamless(sky, false, "sky");
    // The zenith row is blue sky or cloud, the nadir row the darker haze below the horizon.
    float top = 0.0f, bottom = 0.0f;
    for (int x = 0; x < sky.width; ++x) {
        top += sky.at(x, 0).b - sky.at(x, 0).r;
        bottom += sky.at(x, sky.height - 1).r + sky.at(x, sky.height - 1).g + sky.at(x, sky.height - 1).b;
    }
    EXPECT_GE(top / sky.width, 0.0f);
    EXPECT_LT(bottom / sky.width, 1.6f);
}
