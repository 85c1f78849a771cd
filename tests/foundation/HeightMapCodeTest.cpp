// HeightMapCode: the height map's encoding round-trips, and the terrain shaders' copy of the
// decoding (data/shaders/include/terrain_height.glsl, which GLSL cannot include from C++) says
// the same as the C++ definition: the expression, and the scale and base over the 25-unit square.
#include "foundation/HeightMapCode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string shaderInclude()
{
    std::ifstream file(TOVRIN_SOURCE_DIR "/data/shaders/include/terrain_height.glsl");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value of `const float NAME = A / B;` in the shader text.
double shaderQuotient(const std::string& text, const std::string& name)
{
    std::smatch match;
    const std::regex pattern("const float " + name + " = (-?[0-9.]+) / ([0-9.]+);");
    if (!std::regex_search(text, match, pattern)) {
        ADD_FAILURE() << "terrain_height.glsl has no line 'const float " << name << " = A / B;'";
        return 0.0;
    }
    return std::stod(match[1].str()) / std::stod(match[2].str());
}

TEST(HeightMapCodeTest, EncodedHeightsDecodeWithinAStep)
{
    for (double h = 0.0; h <= 1.0; h += 1.0 / 997.0) {
        unsigned char red = 0, green = 0;
        heightmap::encodeValue(h, red, green);
        EXPECT_NEAR(heightmap::decodeValue(red, green), h, 0.51 / 65025.0) << h;
        EXPECT_NEAR(heightmap::worldHeight(red, green), 8.0 * h - 2.0, 8.0 * 0.51 / 65025.0) << h;
    }
    EXPECT_EQ(heightmap::worldHeight(0, 128), -2.0 + 8.0 * (0.5 / 255.0) / 255.0);
}

TEST(HeightMapCodeTest, TheTerrainShaderDecodesAsTheDefinition)
{
    const std::string text = shaderInclude();
    ASSERT_FALSE(text.empty());
    // The shader works in the node's space, where the 25-unit square is 1: scale and base over 25.
    EXPECT_DOUBLE_EQ(shaderQuotient(text, "heightScale"), heightmap::kHeightScale / heightmap::kWorldSize);
    EXPECT_DOUBLE_EQ(shaderQuotient(text, "heightBase"), heightmap::kHeightBase / heightmap::kWorldSize);
    // h = R + (G - 0.5) / 255, as decodeValue.
    EXPECT_NE(text.find("return heightScale * (rg.r + (rg.g - 0.5) / 255.0) + heightBase;"), std::string::npos)
        << "the decoding expression of terrain_height.glsl changed; change foundation/HeightMapCode.h with it";
}

} // namespace
