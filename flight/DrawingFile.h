// DrawingFile: a picture drawn with Cairo (the map, the profile) made into the bytes of a PNG,
// SVG or PDF file, the format named by the file's extension.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

enum class DrawingFormat { Png, Svg, Pdf };

// The format `path` names: .png, .svg or .pdf in any case, PNG for a name with no extension.
// False for any other extension: a JPEG name must not get PNG bytes.
bool drawingFormatOf(const std::string& path, DrawingFormat& format);

// Runs `draw` on a `width` x `height` page (pixels for PNG, points for SVG and PDF) and returns
// the file's bytes; empty with "cannot draw WHAT: reason" in `error` if Cairo fails.
std::string drawToFile(DrawingFormat format, int width, int height, const std::string& what,
                       const std::function<void(cairo_t*)>& draw, std::string& error);
