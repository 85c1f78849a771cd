// FlightMap: the ground is coloured texel by texel into an image surface and laid on the page,
// then Cairo draws the flight over it with anti-aliased lines and a real font.
#include "FlightMap.h"

#include "DrawingFile.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

struct Colour {
    double r, g, b;
};
Colour mix(Colour a, Colour b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The material rules of the island: sand below 0.45, rock where steep (normal y below 0.8) or
// above 3.2, grass elsewhere; the sea darker with depth. Lit from the north-west.
Colour groundColour(const HeightMap& ground, double x, double z, double step)
{
    const double y = ground.heightAt(float(x), float(z));
    const double dx = (ground.heightAt(float(x + step), float(z)) - ground.heightAt(float(x - step), float(z))) / (2 * step);
    const double dz = (ground.heightAt(float(x), float(z + step)) - ground.heightAt(float(x), float(z - step))) / (2 * step);
    const double normalY = 1.0 / std::sqrt(1.0 + dx * dx + dz * dz);
    if (y < 0.0)
        return mix(Colour{0.36, 0.62, 0.78}, Colour{0.12, 0.30, 0.52}, std::min(1.0, -y / 2.0));
    Colour colour;
    if (y < 0.45)
        colour = Colour{0.86, 0.80, 0.60};
    else if (normalY < 0.8 || y > 3.2)
        colour = Colour{0.55, 0.53, 0.50};
    else
        colour = mix(Colour{0.42, 0.62, 0.30}, Colour{0.30, 0.46, 0.22}, std::min(1.0, (y - 0.45) / 2.5));
    // Light from the north-west, above: slopes facing it brighter.
    const double light = (dx * 0.6 + dz * 0.6 + 1.0) * normalY;
    const double shade = std::clamp(0.75 + 0.3 * light, 0.5, 1.15);
    return Colour{std::min(1.0, colour.r * shade), std::min(1.0, colour.g * shade), std::min(1.0, colour.b * shade)};
}

void paintGround(cairo_surface_t* surface, const HeightMap& ground, const MapLayout& layout)
{
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const double step = 0.5 / layout.scale + 0.05;
    for (int row = 0; row < layout.height; ++row) {
        uint32_t* pixels = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int column = 0; column < layout.width; ++column) {
            const Colour c = groundColour(ground, layout.worldX(column + 0.5), layout.worldZ(row + 0.5), step);
            pixels[column] = 0xff000000u | uint32_t(c.r * 255.0 + 0.5) << 16 | uint32_t(c.g * 255.0 + 0.5) << 8 |
                             uint32_t(c.b * 255.0 + 0.5);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// An arrow from (x, y) of `size` pixels in direction (dx, dy), a filled head at its tip.
void arrow(cairo_t* cr, double x, double y, double dx, double dy, double size, bool shaft)
{
    const double norm = std::hypot(dx, dy);
    if (norm == 0.0)
        return;
    dx /= norm;
    dy /= norm;
    const double tipX = x + dx * size, tipY = y + dy * size;
    if (shaft) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, tipX, tipY);
        cairo_stroke(cr);
    }
    const double head = shaft ? 6.0 : size;
    cairo_move_to(cr, tipX, tipY);
    cairo_line_to(cr, tipX - dx * head - dy * head * 0.55, tipY - dy * head + dx * head * 0.55);
    cairo_line_to(cr, tipX - dx * head + dy * head * 0.55, tipY - dy * head - dx * head * 0.55);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void drawScale(cairo_t* cr, const MapLayout& layout)
{
    // A round length near a fifth of the map's width.
    double units = 1.0;
    for (double candidate : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0})
        if (candidate * layout.scale <= layout.width / 5.0)
            units = candidate;
    const double left = 12.0, bottom = layout.height - 14.0, length = units * layout.scale;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left - 4, bottom - 20, length + 8, 28);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, left, bottom - 4);
    cairo_line_to(cr, left, bottom);
    cairo_line_to(cr, left + length, bottom);
    cairo_line_to(cr, left + length, bottom - 4);
    cairo_stroke(cr);
    char text[32];
    std::snprintf(text, sizeof text, "%g units", units);
    cairo_move_to(cr, left, bottom - 7);
    cairo_show_text(cr, text);
}

// The path, the arrows, the key marks and the scale over the ground.
void drawFlight(cairo_t* cr, const std::vector<FlightSample>& samples, const std::vector<FlightKey>& keys,
                const MapLayout& layout, double arrowSeconds)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // Where the camera looks, every few seconds: pale yellow arrows from the eye, under the path.
    std::vector<size_t> marks;
    for (size_t k = 0; k < samples.size(); ++k)
        if (marks.empty() || samples[k].time - samples[marks.back()].time >= arrowSeconds - 1e-9)
            marks.push_back(k);
    constexpr double degrees = 3.14159265 / 180.0;
    cairo_set_source_rgb(cr, 1.0, 0.92, 0.35);
    cairo_set_line_width(cr, 2.0);
    for (size_t k : marks) {
        const FlightSample& s = samples[k];
        arrow(cr, layout.column(s.x), layout.row(s.z), std::sin(s.yaw * degrees), std::cos(s.yaw * degrees), 28.0, true);
    }

    // The path, then the direction of travel as heads on it.
    const double r = kMapPathColour[0] / 255.0, g = kMapPathColour[1] / 255.0, b = kMapPathColour[2] / 255.0;
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_line_width(cr, kMapPathWidth);
    for (size_t k = 0; k < samples.size(); ++k) {
        const double x = layout.column(samples[k].x), y = layout.row(samples[k].z);
        k == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    for (size_t k : marks) {
        if (k + 1 >= samples.size())
            continue;
        const FlightSample& s = samples[k];
        const FlightSample& next = samples[k + 1];
        arrow(cr, layout.column(s.x), layout.row(s.z), next.x - s.x, next.z - s.z, 11.0, false);
    }

    // The key poses, numbered from 1 in the file's order.
    for (size_t k = 0; k < keys.size(); ++k) {
        const double x = layout.column(keys[k].eye.x), y = layout.row(keys[k].eye.z);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 9.0, 0.0, 2 * 3.14159265);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        const std::string label = std::to_string(k + 1);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        cairo_move_to(cr, x - extents.x_bearing - extents.width / 2, y - extents.y_bearing - extents.height / 2);
        cairo_show_text(cr, label.c_str());
    }
    drawScale(cr, layout);
}

} // namespace

std::string drawFlightMap(const std::vector<FlightSample>& samples, const std::vector<FlightKey>& keys,
                          const HeightMap& ground, const MapLayout& layout, double arrowSeconds, DrawingFormat format,
                          std::string& error)
{
    cairo_surface_t* groundImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height);
    paintGround(groundImage, ground, layout);
    const std::string bytes = drawToFile(format, layout.width, layout.height, "the map", [&](cairo_t* cr) {
        cairo_set_source_surface(cr, groundImage, 0, 0);
        cairo_paint(cr);
        drawFlight(cr, samples, keys, layout, arrowSeconds);
    }, error);
    cairo_surface_destroy(groundImage);
    return bytes;
}
