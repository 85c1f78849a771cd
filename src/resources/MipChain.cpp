// Box-filtered mipmap levels of 8-bit images, in linear light for sRGB colour.
#include "resources/MipChain.h"

#include <array>
#include <cmath>

namespace {

bool isPowerOfTwo(int side)
{
    return side > 0 && (side & (side - 1)) == 0;
}

// An 8-bit sRGB code as linear light in 0 .. 1.
const std::array<float, 256>& srgbToLinear()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int code = 0; code < 256; ++code) {
            const double c = code / 255.0;
            values[size_t(code)] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}

// Linear light in 0 .. 1 as the nearest 8-bit sRGB code.
unsigned char linearToSrgb(float linear)
{
    const double l = linear;
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    const double code = std::floor(c * 255.0 + 0.5);
    return static_cast<unsigned char>(code < 0.0 ? 0.0 : code > 255.0 ? 255.0 : code);
}

// The mean of two 8-bit values in 8.8 fixed point, rounded half up: the filter step a software
// driver's bilinear fetch takes at a weight of one half.
int meanOfTwo(int a, int b)
{
    return a + (((b - a) * 128 + 128) >> 8);
}

// One level from the one above it (sides width x height, at least one of them above 1).
std::vector<unsigned char> halve(const std::vector<unsigned char>& above, int width, int height, int channels, bool srgb)
{
    const int outWidth = width > 1 ? width / 2 : 1;
    const int outHeight = height > 1 ? height / 2 : 1;
    const int stepX = width > 1 ? 1 : 0;  // the second texel of a pair, or the same one on a side of 1
    const int stepY = height > 1 ? 1 : 0;
    const std::array<float, 256>& linear = srgbToLinear();
    std::vector<unsigned char> level(size_t(outWidth) * size_t(outHeight) * size_t(channels));
    for (int y = 0; y < outHeight; ++y) {
        const unsigned char* row0 = above.data() + size_t(2 * y * stepY) * size_t(width) * size_t(channels);
        const unsigned char* row1 = row0 + size_t(stepY) * size_t(width) * size_t(channels);
        unsigned char* out = level.data() + size_t(y) * size_t(outWidth) * size_t(channels);
        for (int x = 0; x < outWidth; ++x) {
            const size_t left = size_t(2 * x * stepX) * size_t(channels);
            const size_t right = left + size_t(stepX) * size_t(channels);
            for (int c = 0; c < channels; ++c) {
                const unsigned char t[4] = {row0[left + c], row0[right + c], row1[left + c], row1[right + c]};
                if (srgb && c < 3)
                    out[c] = linearToSrgb(0.25f * (linear[t[0]] + linear[t[1]] + linear[t[2]] + linear[t[3]]));
                else
                    out[c] = static_cast<unsigned char>(meanOfTwo(meanOfTwo(t[0], t[1]), meanOfTwo(t[2], t[3])));
            }
            out += channels;
        }
    }
    return level;
}

} // namespace

std::vector<std::vector<unsigned char>> halvedLevels(const unsigned char* pixels, int width, int height, int channels,
                                                     bool srgb)
{
    std::vector<std::vector<unsigned char>> levels;
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height))
        return levels;
    std::vector<unsigned char> above(pixels, pixels + size_t(width) * size_t(height) * size_t(channels));
    while (width > 1 || height > 1) {
        levels.push_back(halve(above, width, height, channels, srgb));
        above = levels.back();
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return levels;
}
