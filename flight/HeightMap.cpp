// HeightMap: the file is read and its header checked by the renderer's image check (one owner
// for the sizes an image may have), then decoded through Cairo (which the map draws with) from
// those bytes, by foundation/HeightMapCode.h.
#include "HeightMap.h"

#include "foundation/HeightMapCode.h"
#include "resources/ImageFileCheck.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The lowest height the map can hold: the sea floor, which the square's edges reach.
constexpr float kSeaFloor = float(heightmap::kHeightBase);

// The largest height map: 8192 texels a side (Cairo decodes to 4 bytes a texel, the heights take
// 4 more), and the image check's bound on the decoded size.
constexpr int kMostSide = 8192;

// Cairo reads the PNG from the bytes already read and checked.
struct PngBytes {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
};

cairo_status_t readPngBytes(void* closure, unsigned char* data, unsigned int length)
{
    PngBytes& png = *static_cast<PngBytes*>(closure);
    if (png.bytes.size() - png.at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, png.bytes.data() + png.at, length);
    png.at += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool HeightMap::load(const std::string& path, std::string& error)
{
    const ImageFileCheck check(kMostSide);
    std::vector<unsigned char> bytes;
    std::string refusal, unreadable;
    if (!check.readFile(path, bytes, refusal, &unreadable)) {
        error = path + ": cannot read the height map: " + (refusal.empty() ? unreadable : "it " + refusal);
        return false;
    }
    const ILenum type = check.check(bytes.data(), bytes.size(), refusal);
    if (type == IL_TYPE_UNKNOWN) {
        error = path + ": the height map " + refusal;
        return false;
    }
    if (type != IL_PNG) {
        error = path + ": the height map is a JPEG file; it must be a PNG (a JPEG's loss would change the heights)";
        return false;
    }
    PngBytes png{bytes};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readPngBytes, &png);
    const cairo_status_t status = cairo_surface_status(image);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = path + ": cannot read the height map: " + cairo_status_to_string(status);
        cairo_surface_destroy(image);
        return false;
    }
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    heights.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int column = 0; column < width; ++column) {
            const unsigned red = (pixels[column] >> 16) & 0xff;
            const unsigned green = (pixels[column] >> 8) & 0xff;
            heights[static_cast<size_t>(row) * width + column] = static_cast<float>(heightmap::worldHeight(red, green));
        }
    }
    cairo_surface_destroy(image);
    if (width == 0 || height == 0) {
        error = path + ": the height map is empty";
        return false;
    }
    return true;
}

float HeightMap::texel(int column, int row) const
{
    if (column < 0 || row < 0 || column >= width || row >= height)
        return kSeaFloor;
    return heights[static_cast<size_t>(row) * width + column];
}

float HeightMap::heightAt(float x, float z) const
{
    if (heights.empty())
        return kSeaFloor;
    const double u = x / kWorldSize * width - 0.5;
    const double v = z / kWorldSize * height - 0.5;
    const double column = std::floor(u), row = std::floor(v);
    const double fu = u - column, fv = v - row;
    const int i = static_cast<int>(std::clamp(column, -2.0, double(width)));
    const int j = static_cast<int>(std::clamp(row, -2.0, double(height)));
    const double top = texel(i, j) * (1 - fu) + texel(i + 1, j) * fu;
    const double bottom = texel(i, j + 1) * (1 - fu) + texel(i + 1, j + 1) * fu;
    return static_cast<float>(top * (1 - fv) + bottom * fv);
}
