// DrawingFile: one Cairo surface per format, all written into memory through one stream
// function, so that the caller writes the file whole (or not at all).
#include "DrawingFile.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool drawingFormatOf(const std::string& path, DrawingFormat& format)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension.empty() || extension == ".png")
        format = DrawingFormat::Png;
    else if (extension == ".svg")
        format = DrawingFormat::Svg;
    else if (extension == ".pdf")
        format = DrawingFormat::Pdf;
    else
        return false;
    return true;
}

std::string drawToFile(DrawingFormat format, int width, int height, const std::string& what,
                       const std::function<void(cairo_t*)>& draw, std::string& error)
{
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    if (format == DrawingFormat::Png)
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    else if (format == DrawingFormat::Svg)
        surface = cairo_svg_surface_create_for_stream(appendBytes, &bytes, width, height);
    else
        surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // Vector surfaces write their stream as they finish; the image is encoded after (finishing
    // it would free its pixels).
    if (format != DrawingFormat::Png)
        cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS && format == DrawingFormat::Png)
        status = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot draw " + what + ": " + cairo_status_to_string(status);
        bytes.clear();
    }
    return bytes;
}
