// DeepPng: libpng encodes in memory (stb_image_write, which the 8-bit frames use, has no 16-bit
// PNG); the file is written as a PartialFile, so every write and the close are checked.
#include "DeepPng.h"

#include "foundation/PartialFile.h"

#include <png.h>

#include <csetjmp>

namespace {

// libpng's output callback: appends each piece of the encoded file.
void appendBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* encoded = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    encoded->insert(encoded->end(), data, data + size);
}

void noFlush(png_structp) {}

// Encodes the picture; false if libpng fails (it jumps back here).
bool encode(int width, int height, const std::vector<unsigned short>& rgb, std::vector<unsigned char>& encoded)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &encoded, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG keeps 16-bit samples big-endian; libpng swaps the machine's order where it differs.
    const unsigned short probe = 1;
    if (*reinterpret_cast<const unsigned char*>(&probe) == 1)
        png_set_swap(png);
    for (int y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(rgb.data() + size_t(y) * size_t(width) * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writeRgb16Png(const std::string& path, int width, int height, const std::vector<unsigned short>& rgb,
                   std::string& error)
{
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        error = "cannot write " + path + ": no image of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    std::vector<unsigned char> encoded;
    if (!encode(width, height, rgb, encoded)) {
        error = "cannot write " + path + ": the PNG encoder failed";
        return false;
    }
    return writeCompleteFile(path, encoded.data(), encoded.size(), error);
}
