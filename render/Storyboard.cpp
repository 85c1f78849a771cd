// Storyboard: frames are copied into one RGB sheet; each caption is drawn with Cairo (a real font,
// anti-aliased) into a strip of its own and copied under its frame.
#include "Storyboard.h"

#include "app/WindowImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

Storyboard::Storyboard(int width, int height, int count) : frameWidth(width), frameHeight(height)
{
    // Columns for a sheet near 16:10: the cell's aspect against the frames' count.
    const double cellAspect = double(width + kGap) / double(height + kCaption + kGap);
    // Example: a cell aspect of 1.6 with 12 frames gives ceil(sqrt(12)) = 4 columns and 3 rows.
    // The clamp keeps at least one column, and never more than one per frame.
    columns = std::clamp(int(std::ceil(std::sqrt(count * 1.6 / cellAspect))), 1, std::max(1, count));
    rows = (count + columns - 1) / columns;
    // Starts all white, three bytes per pixel, so the gaps and any unused cells stay white.
    sheet.assign(size_t(sheetWidth()) * size_t(sheetHeight()) * 3, 255);
}

std::vector<double> Storyboard::times(double from, double to, double every)
{
    std::vector<double> result;
    for (long long k = 0;; ++k) {
        // Each time is computed from k rather than summed, so no error accumulates. Example: from
        // 0 to 10 every 2.5 gives 0, 2.5, 5, 7.5, 10.
        const double time = from + double(k) * every;
        if (time > to + 1e-6 || result.size() > size_t(kMostFrames))
            break;
        // The 1e-6 tolerance lets the last step reach `to` despite rounding, and min() then snaps
        // it to exactly `to`.
        result.push_back(std::min(time, to));
    }
    return result;
}

void Storyboard::place(int index, double time, const std::vector<unsigned char>& rgb, const std::string& note)
{
    // `rgb` must hold frameWidth * frameHeight packed RGB pixels.
    const int left = frameLeft(index), top = frameTop(index), stride = sheetWidth() * 3;
    for (int row = 0; row < frameHeight; ++row)
        std::copy_n(rgb.data() + size_t(row) * frameWidth * 3, size_t(frameWidth) * 3,
                    sheet.data() + size_t(top + row) * stride + size_t(left) * 3);

    char caption[160];
    std::snprintf(caption, sizeof caption, "%.1f s%s%s", time, note.empty() ? "" : "  ", note.c_str());
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_RGB24, frameWidth, kCaption);
    cairo_t* cr = cairo_create(strip);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11.0);
    // The baseline sits 5 pixels above the bottom of the strip.
    cairo_move_to(cr, 2.0, kCaption - 5.0);
    cairo_show_text(cr, caption);
    cairo_destroy(cr);
    // Drawing must be flushed before the surface's pixels are read directly.
    cairo_surface_flush(strip);
    const unsigned char* data = cairo_image_surface_get_data(strip);
    const int stripStride = cairo_image_surface_get_stride(strip);
    for (int row = 0; row < kCaption; ++row) {
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(data + size_t(row) * stripStride);
        unsigned char* out = sheet.data() + size_t(top + frameHeight + row) * stride + size_t(left) * 3;
        for (int column = 0; column < frameWidth; ++column) {
            // Each RGB24 pixel is a native 32-bit word: red in bits 16–23, green in 8–15, blue in
            // 0–7.
            out[column * 3] = uint8_t(pixels[column] >> 16);
            out[column * 3 + 1] = uint8_t(pixels[column] >> 8);
            out[column * 3 + 2] = uint8_t(pixels[column]);
        }
    }
    cairo_surface_destroy(strip);
}

bool Storyboard::write(const std::string& path, std::string& error) const
{
    return writeRgbPng(path, sheetWidth(), sheetHeight(), sheet, error);
}

std::vector<std::string> keyNotes(const std::vector<double>& times, const std::vector<double>& arrivals)
{
    std::vector<std::vector<int>> keysAt(times.size());
    // Keys beyond the times drawn by more than half a step fall on no frame.
    const double half = times.size() > 1 ? (times[1] - times[0]) / 2.0 : 0.5;
    for (size_t key = 0; key < arrivals.size(); ++key) {
        if (times.empty() || arrivals[key] < times.front() - half || arrivals[key] > times.back() + half)
            continue;
        // On a tie, min_element keeps the earlier time. Example: with times 0, 5, 10, an arrival
        // at 7.4 goes to 5, and one at 12.6 lies beyond 10 + 2.5 and is dropped.
        const auto nearest = std::min_element(times.begin(), times.end(), [&](double a, double b) {
            return std::fabs(a - arrivals[key]) < std::fabs(b - arrivals[key]);
        });
        if (nearest != times.end())
            keysAt[size_t(nearest - times.begin())].push_back(int(key) + 1);
    }
    std::vector<std::string> notes;
    for (const std::vector<int>& keys : keysAt) {
        std::string note;
        for (int key : keys)
            note += (note.empty() ? "" : ", ") + std::to_string(key);
        // Keys are numbered from 1: "key 3" or "keys 2, 3". A frame with no keys gets an empty
        // note.
        notes.push_back(keys.empty() ? "" : (keys.size() == 1 ? "key " : "keys ") + note);
    }
    return notes;
}
