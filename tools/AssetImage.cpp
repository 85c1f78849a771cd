// Float images and their JPEG/PNG output for the asset generators (see AssetImage.h).
// Every image is written with three channels: the texture loader hands the file's pixel format
// to GL unchanged, and a core-profile context accepts RGB but not one-channel luminance.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "AssetImage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tovrin_tools {

namespace {

// Clamps to [0, 1], scales to 255 and rounds to nearest: 0.5 gives 127.5, rounded to 128;
// out-of-range values saturate at 0 or 255.
unsigned char toByte(float v)
{
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::vector<unsigned char> toBytes(const Image& image)
{
    // Interleaved R, G, B bytes in pixel order, row 0 first, which is the tightly packed layout
    // stb_image_write reads.
    std::vector<unsigned char> bytes(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        bytes[3 * i + 0] = toByte(image.pixels[i].r);
        bytes[3 * i + 1] = toByte(image.pixels[i].g);
        bytes[3 * i + 2] = toByte(image.pixels[i].b);
    }
    return bytes;
}

} // namespace

Image::Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, Rgb{0.0f, 0.0f, 0.0f}) {}

HeightField::HeightField(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0.0f) {}

float HeightField::wrapped(int x, int y) const
{
    // The % operator keeps the sign of x, so width is added before a second %: x = -1 with width
    // 256 gives -1, then 255. A positive width is needed.
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    return at(x, y);
}

float linearToSrgb(float linear)
{
    linear = std::clamp(linear, 0.0f, 1.0f);
    // Piecewise sRGB curve, with a linear segment near black and a power of 1/2.4 above it; 0.5
    // encodes to about 0.735.
    return linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

float srgbToLinear(float encoded)
{
    encoded = std::clamp(encoded, 0.0f, 1.0f);
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

Image greyImage(const HeightField& field)
{
    Image image(field.width, field.height);
    for (size_t i = 0; i < field.values.size(); ++i) {
        const float v = std::clamp(field.values[i], 0.0f, 1.0f);
        image.pixels[i] = Rgb{v, v, v};
    }
    return image;
}

Image normalMapFromHeights(const HeightField& field, float strength)
{
    Image image(field.width, field.height);
    for (int y = 0; y < field.height; ++y) {
        for (int x = 0; x < field.width; ++x) {
            // Central differences in texels; the field tiles, so the neighbours wrap.
            const float dx = 0.5f * (field.wrapped(x + 1, y) - field.wrapped(x - 1, y));
            const float dy = 0.5f * (field.wrapped(x, y + 1) - field.wrapped(x, y - 1));
            // A height rising towards +x tilts the normal towards -x. With dx = 0.1 and strength
            // 4, (-0.4, 0, 1) normalises to (-0.371, 0, 0.928) and is stored as (0.314, 0.5,
            // 0.964).
            float nx = -strength * dx;
            float ny = -strength * dy;
            float nz = 1.0f;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length;
            ny /= length;
            nz /= length;
            image.at(x, y) = Rgb{0.5f + 0.5f * nx, 0.5f + 0.5f * ny, 0.5f + 0.5f * nz};
        }
    }
    return image;
}

bool writeJpeg(const std::string& path, const Image& image, int quality)
{
    const std::vector<unsigned char> bytes = toBytes(image);
    return stbi_write_jpg(path.c_str(), image.width, image.height, 3, bytes.data(), quality) != 0;
}

bool writePng(const std::string& path, const Image& image)
{
    return writePngBytes(path, image.width, image.height, toBytes(image));
}

bool writePngBytes(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    // The stride is width * 3, so rows are packed with no padding and rgb needs width * height * 3
    // bytes; stb returns 0 on failure.
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

bool ensureDirectory(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The error_code form does not throw, and an existing directory makes create_directories
    // return false, so success is judged by whether a directory is there afterwards.
    return std::filesystem::is_directory(path, error);
}

} // namespace tovrin_tools
