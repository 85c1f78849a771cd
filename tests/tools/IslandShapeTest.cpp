// The island's shape and its height map: the encoding the terrain programs decode, the level
// meadow under the plants, the terrain's edges hidden under water and peaks that are not clipped.
#include "IslandShape.h"
#include "PlantMesh.h"
#include "TerrainTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tovrin_tools;

namespace {

constexpr int kMapSize = 512;

float worldOfTexel(int i) { return (i + 0.5f) / kMapSize * kTerrainSize; }

} // namespace

TEST(IslandShape, HeightMapEncodesTheGroundHeight)
{
    const std::vector<unsigned char> bytes = makeHeightMap(kMapSize);
    ASSERT_EQ(bytes.size(), size_t(kMapSize) * kMapSize * 3);
    for (int j = 0; j < kMapSize; j += 7) {
        for (int i = 0; i < kMapSize; i += 5) {
            const unsigned char* texel = &bytes[(size_t(j) * kMapSize + i) * 3];
            const float expected = heightValue(worldOfTexel(i), worldOfTexel(j));
            // With the remainder in G the value is good to 1/65025; R alone to half a step of 1/255.
            ASSERT_NEAR(decodeHeightTexel(texel), expected, 0.6f / 65025.0f) << "texel " << i << ", " << j;
            ASSERT_NEAR(texel[0] / 255.0f, expected, 0.5f / 255.0f + 1e-6f);
            ASSERT_EQ(texel[0], texel[2]);
        }
    }
}

TEST(IslandShape, RowsRunAlongZAndColumnsAlongX)
{
    // The massif rises in the north-west corner (small x, small z), the open sea lies south-east.
    const std::vector<unsigned char> bytes = makeHeightMap(kMapSize);
    auto value = [&](float x, float z) {
        const int i = int(x / kTerrainSize * kMapSize), j = int(z / kTerrainSize * kMapSize);
        return decodeHeightTexel(&bytes[(size_t(j) * kMapSize + i) * 3]) * kHeightScale + kHeightBase;
    };
    EXPECT_GT(value(5.2f, 5.6f), 3.0f);
    EXPECT_LT(value(24.0f, 24.0f), -1.0f);
    EXPECT_NEAR(value(12.5f, 12.5f), kMeadowHeight, 0.05f);
}

TEST(IslandShape, PlantsStandOnTheMeadow)
{
    // The plants stand at x 8.5-16.1, z 8.8-16.2, their bases at y 1.5-1.69, tilted up to 15 degrees.
    float lowest = 1e9f, highest = -1e9f;
    for (float x = 8.2f; x <= 16.4f; x += 0.05f) {
        for (float z = 8.5f; z <= 16.5f; z += 0.05f) {
            lowest = std::min(lowest, groundHeight(x, z));
            highest = std::max(highest, groundHeight(x, z));
        }
    }
    EXPECT_NEAR(lowest, kMeadowHeight, 0.05f);
    EXPECT_NEAR(highest, kMeadowHeight, 0.05f);
    const float tilt = std::cos(15.0f * 3.14159265f / 180.0f);
    EXPECT_LT(1.69f - kPlantRootDepth * tilt, lowest) << "the highest plants would float";
    EXPECT_GT(1.5f, highest - 0.1f) << "the lowest plants would sink in";
}

TEST(IslandShape, TerrainEdgesLieUnderWater)
{
    for (int k = 0; k < kMapSize; ++k) {
        const float along = worldOfTexel(k);
        for (const auto& [x, z] : {std::pair{along, 0.0f}, std::pair{along, kTerrainSize}, std::pair{0.0f, along},
                                   std::pair{kTerrainSize, along}})
            ASSERT_LT(groundHeight(x, z), -1.0f) << "at " << x << ", " << z;
    }
}

TEST(IslandShape, PeaksFitTheHeightRange)
{
    float highest = -1e9f;
    for (int j = 0; j < kMapSize; ++j)
        for (int i = 0; i < kMapSize; ++i)
            highest = std::max(highest, heightValue(worldOfTexel(i), worldOfTexel(j)));
    EXPECT_LT(highest, 1.0f) << "a peak is cut flat by the top of the height range";
    EXPECT_GT(highest * kHeightScale + kHeightBase, 4.0f);
}
