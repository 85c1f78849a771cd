// PNG output of window readbacks (reference frames) through Cairo's image surface.
#include "PngFile.h"

#include <GL/glew.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

bool writeWindowPng(const std::string& path, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // Tightly packed rows for the read; the previous alignment is put back.
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> bottomUp(size_t(width) * size_t(height) * 3);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

    // Cairo's opaque format holds one 0x00RRGGBB word per pixel; GL rows start at the bottom,
    // image rows at the top.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height && data != nullptr; ++y) {
        const unsigned char* source = &bottomUp[size_t(height - 1 - y) * size_t(width) * 3];
        std::uint32_t* row = reinterpret_cast<std::uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x, source += 3)
            row[x] = std::uint32_t(source[0]) << 16 | std::uint32_t(source[1]) << 8 | source[2];
    }
    cairo_surface_mark_dirty(surface);
    const bool written = data != nullptr && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}
