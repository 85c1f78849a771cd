// The frame-time chart: a small raster canvas (rectangles, lines, stb_easy_font text), axes with
// round ticks, stacked pass bars, frame-time lines and a legend of coloured boxes.
#include "FrameChart.h"

#include "app/WindowImage.h"

#include <stb/stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Colour {
    unsigned char r, g, b;
};

const Colour black = {0, 0, 0};
const Colour gridGrey = {225, 225, 225};
const Colour passColours[PassCount] = {
    {150, 40, 40},   // shadow
    {70, 150, 70},   // scene
    {40, 140, 150},  // refraction
    {120, 170, 230}, // reflection
    {240, 160, 40},  // bloom
    {150, 90, 180},  // combine
    {160, 160, 160}, // other
};
const Colour modeColours[FrameModeCount] = {{0, 0, 0}, {130, 130, 130}, {30, 60, 220}};

// An RGB raster with the few drawing operations the chart needs.
class Canvas {
public:
    Canvas(int width, int height) : width(width), height(height), pixels(size_t(width) * size_t(height) * 3, 255) {}

    void fill(int x0, int y0, int x1, int y1, Colour c)
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width);
        y1 = std::min(y1, height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                unsigned char* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
    }

    // A line `thickness` pixels wide; a dashed one leaves every other 6 pixels out.
    void line(double x0, double y0, double x1, double y1, Colour c, int thickness, bool dashed = false)
    {
        const int steps = std::max(1, int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
        for (int i = 0; i <= steps; ++i) {
            if (dashed && (i / 6) % 2 == 1)
                continue;
            const double t = double(i) / steps;
            const int x = int(std::lround(x0 + (x1 - x0) * t)) - thickness / 2;
            const int y = int(std::lround(y0 + (y1 - y0) * t)) - thickness / 2;
            fill(x, y, x + thickness, y + thickness, c);
        }
    }

    // Text with its top-left corner at (x, y), in stb_easy_font's segments scaled by `size`.
    void text(int x, int y, const std::string& text, Colour c, int size = 2)
    {
        std::vector<char> vertices(text.size() * 300 + 1000);
        std::vector<char> chars(text.begin(), text.end());
        chars.push_back('\0');
        const int quads = stb_easy_font_print(0.0f, 0.0f, chars.data(), nullptr, vertices.data(), int(vertices.size()));
        // Each quad is four vertices of 16 bytes (x, y, z as floats, then a colour).
        for (int q = 0; q < quads; ++q) {
            const float* corner0 = reinterpret_cast<const float*>(&vertices[size_t(q) * 64]);
            const float* corner2 = reinterpret_cast<const float*>(&vertices[size_t(q) * 64 + 32]);
            fill(x + int(corner0[0] * size), y + int(corner0[1] * size), x + int(corner2[0] * size),
                 y + int(corner2[1] * size), c);
        }
    }

    // Width in pixels of `text` at `size`.
    static int textWidth(const std::string& text, int size = 2)
    {
        std::vector<char> chars(text.begin(), text.end());
        chars.push_back('\0');
        return stb_easy_font_width(chars.data()) * size;
    }

    int width, height;
    std::vector<unsigned char> pixels;
};

// A round tick spacing (1, 2 or 5 times a power of ten) giving about `ticks` intervals over `range`.
double tickStep(double range, int ticks)
{
    if (range <= 0.0)
        return 1.0;
    const double raw = range / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw)
            return factor * power;
    }
    return 10.0 * power;
}

// A tick value as short text ("0", "2.5", "1500").
std::string tickLabel(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", std::fabs(value) < 1e-9 ? 0.0 : value);
    return text;
}

} // namespace

bool writeFrameChart(const BenchResults& results, const std::string& path)
{
    Canvas canvas(1280, 720);
    const int left = 100, right = 990, top = 70, bottom = 640;
    const std::vector<FrameSample>& samples = results.samples;
    const int modes = results.floors ? FrameModeCount : 1;

    // Scales: flight time across, milliseconds up; the top fits the largest frame or pass stack.
    double maxMs = 1.0;
    for (const FrameSample& sample : samples) {
        double stacked = 0.0;
        for (double ms : sample.passMs[RealFrame])
            stacked += ms;
        maxMs = std::max(maxMs, stacked);
        for (int mode = 0; mode < modes; ++mode)
            maxMs = std::max(maxMs, sample.frameMs[mode]);
    }
    const double yStep = tickStep(maxMs, 6);
    const double yMax = std::ceil(maxMs / yStep) * yStep;
    const double lastTime = samples.empty() ? 1.0 : std::max(samples.back().flightTime, 1e-6);
    // One column per sample, so the last sample gets its width too.
    const double columnTime = samples.size() > 1 ? lastTime / double(samples.size() - 1) : 1.0;
    const double tMax = samples.size() > 1 ? lastTime + columnTime : 1.0;
    const double xStep = tickStep(tMax, 8);
    auto xOf = [&](double t) { return left + (right - left) * t / tMax; };
    auto yOf = [&](double ms) { return bottom - (bottom - top) * ms / yMax; };

    canvas.text(left, 20, "Tovrin frame time along the flight (ms)", black, 3);

    // Grid and ticks.
    for (double ms = 0.0; ms <= yMax + 1e-9; ms += yStep) {
        const int y = int(std::lround(yOf(ms)));
        canvas.fill(left, y, right, y + 1, gridGrey);
        const std::string label = tickLabel(ms);
        canvas.text(left - 10 - Canvas::textWidth(label), y - 6, label, black);
    }
    for (double t = 0.0; t <= tMax + 1e-9; t += xStep) {
        const int x = int(std::lround(xOf(t)));
        canvas.fill(x, bottom, x + 1, bottom + 6, black);
        const std::string label = tickLabel(t);
        canvas.text(x - Canvas::textWidth(label) / 2, bottom + 10, label, black);
    }
    canvas.text((left + right) / 2 - Canvas::textWidth("flight time (s)") / 2, bottom + 40, "flight time (s)", black);

    // Stacked GPU time per pass of the real frame, one column per flight time.
    for (size_t i = 0; i < samples.size(); ++i) {
        const int x0 = int(std::lround(xOf(samples[i].flightTime)));
        const int x1 = std::max(x0 + 1, int(std::lround(xOf(samples[i].flightTime + columnTime))) - 1);
        double base = 0.0;
        for (int pass = 0; pass < PassCount; ++pass) {
            const double upper = base + samples[i].passMs[RealFrame][pass];
            canvas.fill(x0, int(std::lround(yOf(upper))), x1, int(std::lround(yOf(base))), passColours[pass]);
            base = upper;
        }
    }

    // Whole-frame times as lines through the column centres; the cleared floor dashed.
    for (int mode = modes - 1; mode >= 0; --mode) {
        for (size_t i = 0; i + 1 < samples.size(); ++i) {
            canvas.line(xOf(samples[i].flightTime + columnTime / 2), yOf(samples[i].frameMs[mode]),
                        xOf(samples[i + 1].flightTime + columnTime / 2), yOf(samples[i + 1].frameMs[mode]),
                        modeColours[mode], 3, mode == ClearedFloor);
        }
        if (samples.size() == 1) {
            const double x = xOf(columnTime / 2), y = yOf(samples[0].frameMs[mode]);
            canvas.line(x - 6, y, x + 6, y, modeColours[mode], 3);
        }
    }

    // Axes over everything else.
    canvas.fill(left, top, left + 2, bottom + 1, black);
    canvas.fill(left, bottom, right, bottom + 2, black);

    // Legend: coloured boxes for the passes, short strokes for the frame lines.
    int y = top;
    canvas.text(1010, y, "GPU time per pass", black);
    y += 28;
    for (int pass = 0; pass < PassCount; ++pass, y += 24) {
        canvas.fill(1010, y, 1028, y + 16, passColours[pass]);
        canvas.text(1036, y + 2, passName(pass), black);
    }
    y += 16;
    canvas.text(1010, y, "whole frame (glFinish)", black);
    y += 28;
    static const char* const lineLabels[FrameModeCount] = {"real frame", "targets cleared", "one-colour shaders"};
    for (int mode = 0; mode < modes; ++mode, y += 24) {
        canvas.line(1010, y + 8, 1028, y + 8, modeColours[mode], 3, mode == ClearedFloor);
        canvas.text(1036, y + 2, lineLabels[mode], black);
    }
    return writeRgbPng(path, canvas.width, canvas.height, canvas.pixels);
}
