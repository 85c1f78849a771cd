// Mipmap levels made on the CPU against the driver's own glGenerateMipmap, in a real context:
// every level of linear textures equal to the bit and of sRGB ones within a step, RGB and RGBA,
// square, wide and tall; sides that are not powers of two are left to the driver.
#include "resources/MipChain.h"

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tovrin_test;

namespace {

typedef std::vector<unsigned char> Texels;

// Level `level` of the bound texture in the layout it was uploaded in.
Texels readLevel(int level, int width, int height, GLenum format, int channels)
{
    Texels texels(size_t(width) * size_t(height) * size_t(channels));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

// A level 0 with edges, smooth runs and both ends of the range: what averaging can get wrong.
Texels pattern(int width, int height, int channels)
{
    Texels texels(size_t(width) * size_t(height) * size_t(channels));
    for (size_t i = 0; i < texels.size(); ++i) {
        const size_t texel = i / size_t(channels);
        const int x = int(texel % size_t(width));
        const int y = int(texel / size_t(width));
        texels[i] = static_cast<unsigned char>((x * 37 + y * 91 + int(i % size_t(channels)) * 53) % 7 == 0
                                                   ? 255
                                                   : (x * 13 + y * 29 + int(i) * 7) & 0xff);
    }
    return texels;
}

// Level 1 of what the driver's glGenerateMipmap makes of `above` (width x height).
Texels driverHalf(const Texels& above, int width, int height, int channels, bool srgb)
{
    const GLenum format = channels == 3 ? GL_RGB : GL_RGBA;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA, width, height, 0, format, GL_UNSIGNED_BYTE,
                 above.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    const Texels half = readLevel(1, std::max(width / 2, 1), std::max(height / 2, 1), format, channels);
    glDeleteTextures(1, &texture);
    return half;
}

} // namespace

class MipChainGLTest : public GLTest {};

// Each level against the driver's halving of the level above it: linear data to the bit (the
// texture loads use these levels), sRGB colour within a step (a chain's small end then drifts by a
// step or two, as each level rounds the rounded one above).
TEST_F(MipChainGLTest, EachLevelIsTheDriversHalvingOfTheOneAbove)
{
    const struct {
        int width, height, channels;
        bool srgb;
    } cases[] = {
        {16, 16, 4, true}, {16, 16, 4, false}, {16, 16, 3, true}, {16, 16, 3, false}, {64, 64, 4, false},
        {32, 4, 4, true},  {4, 32, 3, false},  {1, 8, 4, true},   {8, 1, 3, false},   {2, 16, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.channels) +
                     " channels" + (c.srgb ? ", sRGB" : ", linear"));
        const Texels base = pattern(c.width, c.height, c.channels);
        const std::vector<Texels> levels = halvedLevels(base.data(), c.width, c.height, c.channels, c.srgb);
        // Down to 1 x 1: as many levels as halvings of the longer side.
        ASSERT_EQ(levels.size(), size_t(std::max(__builtin_ctz(unsigned(c.width)), __builtin_ctz(unsigned(c.height)))));
        int width = c.width, height = c.height;
        for (size_t level = 0; level < levels.size(); ++level) {
            SCOPED_TRACE("level " + std::to_string(level + 1));
            const Texels driver = driverHalf(level == 0 ? base : levels[level - 1], width, height, c.channels, c.srgb);
            ASSERT_EQ(levels[level].size(), driver.size());
            int worst = 0;
            for (size_t i = 0; i < driver.size(); ++i)
                worst = std::max(worst, std::abs(int(levels[level][i]) - int(driver[i])));
            EXPECT_LE(worst, c.srgb ? 1 : 0);
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
    }
}

TEST_F(MipChainGLTest, SidesThatAreNotPowersOfTwoAreLeftToTheDriver)
{
    const Texels base(size_t(6 * 4 * 4), 100);
    for (const auto& size : {std::make_pair(6, 4), std::make_pair(4, 6), std::make_pair(3, 1)}) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        EXPECT_TRUE(halvedLevels(base.data(), size.first, size.second, 4, false).empty());
    }
}
