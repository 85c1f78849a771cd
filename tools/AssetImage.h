// Float images for the asset generators and their file output: RGB colour images written as
// JPEG or PNG through stb_image_write, grey height fields, and normal maps derived from them.
#pragma once

#include <string>
#include <vector>

namespace tovrin_tools {

// A colour in [0, 1] per channel.
struct Rgb {
    float r, g, b;
};

// Linear blend of two colours by t.
inline Rgb mixRgb(const Rgb& a, const Rgb& b, float t)
{
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// The colour with every channel multiplied by s.
inline Rgb scaleRgb(const Rgb& c, float s) { return Rgb{c.r * s, c.g * s, c.b * s}; }

// An RGB image of floats, row 0 at the top (the first row written to the file).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Image(int w, int h);
    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A single-channel field of floats, row 0 at the top; used for bump maps and heights.
struct HeightField {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    HeightField(int w, int h);
    float& at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    float at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    // The value at (x, y) with both coordinates wrapped around the edges (for tiling maps).
    float wrapped(int x, int y) const;
};

// Converts a linear-light value in [0, 1] to its sRGB encoding.
float linearToSrgb(float linear);
// Converts an sRGB-encoded value in [0, 1] to linear light.
float srgbToLinear(float encoded);

// The field as a grey image (the same value in R, G and B), values clamped to [0, 1].
Image greyImage(const HeightField& field);
// Tangent-space normal map of a tiling height field: n = normalise(-s dh/dx, -s dh/dy, 1) with
// x along the columns and y down the rows (the texture's u and v), stored as 0.5 + 0.5 n.
Image normalMapFromHeights(const HeightField& field, float strength);

// Writes the image as a three-channel baseline JPEG (quality 1-100); false if the file cannot be written.
bool writeJpeg(const std::string& path, const Image& image, int quality);
// Writes the image as a three-channel 8-bit PNG; false if the file cannot be written.
bool writePng(const std::string& path, const Image& image);
// Writes raw 8-bit RGB rows (width * height * 3 bytes) as a PNG.
bool writePngBytes(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);

// Creates the directory and its parents if missing; false if that fails.
bool ensureDirectory(const std::string& path);

} // namespace tovrin_tools
