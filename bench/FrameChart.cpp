// The frame-time chart, drawn with Cairo: axes with round ticks, stacked pass bars, anti-aliased
// frame-time lines and a legend, in a sans-serif font, written as a PNG by the one output rule.
#include "FrameChart.h"

#include "foundation/PartialFile.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Colour {
    double r, g, b;
};

const Colour black = {0.0, 0.0, 0.0};
const Colour gridGrey = {0.88, 0.88, 0.88};
const Colour passColours[PassCount] = {
    {0.59, 0.16, 0.16}, // shadow
    {0.27, 0.59, 0.27}, // scene
    {0.16, 0.55, 0.59}, // refraction
    {0.47, 0.67, 0.90}, // reflection
    {0.94, 0.63, 0.16}, // bloom
    {0.59, 0.35, 0.71}, // combine
    {0.63, 0.63, 0.63}, // other
};
const Colour modeColours[FrameModeCount] = {{0.0, 0.0, 0.0}, {0.51, 0.51, 0.51}, {0.12, 0.24, 0.86}};
const char* const lineLabels[FrameModeCount] = {"real frame", "targets cleared", "one-colour shaders"};

const int chartWidth = 1280;
const int chartHeight = 720;
// The plot area; the legend sits to its right.
const double left = 100, right = 990, top = 70, bottom = 640;
const double legendX = 1010;

// Text drawing on one Cairo context: a sans-serif face at a given size, placed by a corner.
class Writer {
public:
    explicit Writer(cairo_t* cr) : cr(cr)
    {
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    }

    // Text whose left end (align 0), centre (0.5) or right end (1) is at x, its middle height at y.
    void text(double x, double y, const char* text, double size, double align = 0.0)
    {
        cairo_set_font_size(cr, size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text, &extents);
        cairo_set_source_rgb(cr, black.r, black.g, black.b);
        cairo_move_to(cr, x - align * extents.x_advance - extents.x_bearing,
                      y - extents.height / 2 - extents.y_bearing);
        cairo_show_text(cr, text);
    }

private:
    cairo_t* cr;
};

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// A frame-time line: solid, or dashed for the cleared floor.
void strokeLine(cairo_t* cr, const Colour& c, bool dashed)
{
    const double dash[] = {8.0, 6.0};
    cairo_set_dash(cr, dash, dashed ? 2 : 0, 0.0);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, c);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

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
void tickLabel(double value, char (&text)[32])
{
    std::snprintf(text, sizeof(text), "%g", std::fabs(value) < 1e-9 ? 0.0 : value);
}

// Where a value lands on the chart: flight time across, milliseconds up.
struct ChartScale {
    double yStep, yMax;    // milliseconds: tick spacing and the top
    double xStep, tMax;    // seconds: tick spacing and the right end
    double columnTime;     // the width of one sample's column, in seconds
    double x(double t) const { return left + (right - left) * t / tMax; }
    double y(double ms) const { return bottom - (bottom - top) * ms / yMax; }
};

// The scales that fit the largest frame or pass stack, one column per sample (the last one too).
ChartScale scaleFor(const std::vector<FrameSample>& samples, int modes)
{
    double maxMs = 1.0;
    for (const FrameSample& sample : samples) {
        double stacked = 0.0;
        for (double ms : sample.passMs[RealFrame])
            stacked += ms;
        maxMs = std::max(maxMs, stacked);
        for (int mode = 0; mode < modes; ++mode)
            maxMs = std::max(maxMs, sample.frameMs[mode]);
    }
    ChartScale scale;
    scale.yStep = tickStep(maxMs, 6);
    scale.yMax = std::ceil(maxMs / scale.yStep) * scale.yStep;
    const double lastTime = samples.empty() ? 1.0 : std::max(samples.back().flightTime, 1e-6);
    scale.columnTime = samples.size() > 1 ? lastTime / double(samples.size() - 1) : 1.0;
    scale.tMax = samples.size() > 1 ? lastTime + scale.columnTime : 1.0;
    scale.xStep = tickStep(scale.tMax, 8);
    return scale;
}

// Title, grid lines with their millisecond labels, and the time ticks under the plot.
void drawGrid(cairo_t* cr, Writer& writer, const ChartScale& scale)
{
    writer.text(left, 32, "Tovrin frame time along the flight (ms)", 22);
    char label[32];
    cairo_set_line_width(cr, 1.0);
    for (double ms = 0.0; ms <= scale.yMax + 1e-9; ms += scale.yStep) {
        const double y = std::round(scale.y(ms)) + 0.5;
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, right, y);
        setColour(cr, gridGrey);
        cairo_stroke(cr);
        tickLabel(ms, label);
        writer.text(left - 10, y, label, 14, 1.0);
    }
    for (double t = 0.0; t <= scale.tMax + 1e-9; t += scale.xStep) {
        const double x = std::round(scale.x(t)) + 0.5;
        cairo_move_to(cr, x, bottom);
        cairo_line_to(cr, x, bottom + 6);
        setColour(cr, black);
        cairo_stroke(cr);
        tickLabel(t, label);
        writer.text(x, bottom + 18, label, 14, 0.5);
    }
    writer.text((left + right) / 2, bottom + 46, "flight time (s)", 15, 0.5);
}

// Stacked GPU time per pass of the real frame, one column per flight time, a hairline apart.
void drawPassColumns(cairo_t* cr, const std::vector<FrameSample>& samples, const ChartScale& scale)
{
    for (const FrameSample& sample : samples) {
        const double x0 = scale.x(sample.flightTime);
        const double width = std::max(1.0, scale.x(sample.flightTime + scale.columnTime) - x0 - 1.0);
        double base = 0.0;
        for (int pass = 0; pass < PassCount; ++pass) {
            const double upper = base + sample.passMs[RealFrame][pass];
            cairo_rectangle(cr, x0, scale.y(upper), width, scale.y(base) - scale.y(upper));
            setColour(cr, passColours[pass]);
            cairo_fill(cr);
            base = upper;
        }
    }
}

// Whole-frame times as lines through the column centres; the cleared floor dashed.
void drawFrameLines(cairo_t* cr, const std::vector<FrameSample>& samples, int modes, const ChartScale& scale)
{
    for (int mode = modes - 1; mode >= 0; --mode) {
        if (samples.size() == 1) {
            const double x = scale.x(scale.columnTime / 2), y = scale.y(samples[0].frameMs[mode]);
            cairo_move_to(cr, x - 6, y);
            cairo_line_to(cr, x + 6, y);
        }
        for (size_t i = 0; samples.size() > 1 && i < samples.size(); ++i) {
            const double x = scale.x(samples[i].flightTime + scale.columnTime / 2), y = scale.y(samples[i].frameMs[mode]);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        strokeLine(cr, modeColours[mode], mode == ClearedFloor);
    }
}

// Axes over everything else.
void drawAxes(cairo_t* cr)
{
    cairo_move_to(cr, left + 1, top);
    cairo_line_to(cr, left + 1, bottom + 1);
    cairo_line_to(cr, right, bottom + 1);
    cairo_set_line_width(cr, 2.0);
    setColour(cr, black);
    cairo_stroke(cr);
}

// Legend: coloured boxes for the passes, short strokes for the frame lines.
void drawLegend(cairo_t* cr, Writer& writer, int modes)
{
    double y = top + 8;
    writer.text(legendX, y, "GPU time per pass", 15);
    y += 28;
    for (int pass = 0; pass < PassCount; ++pass, y += 24) {
        cairo_rectangle(cr, legendX, y - 8, 18, 16);
        setColour(cr, passColours[pass]);
        cairo_fill(cr);
        writer.text(legendX + 26, y, passName(pass), 14);
    }
    y += 16;
    writer.text(legendX, y, "whole frame (glFinish)", 15);
    y += 28;
    for (int mode = 0; mode < modes; ++mode, y += 24) {
        cairo_move_to(cr, legendX, y);
        cairo_line_to(cr, legendX + 18, y);
        strokeLine(cr, modeColours[mode], mode == ClearedFloor);
        writer.text(legendX + 26, y, lineLabels[mode], 14);
    }
}

// Cairo hands the encoded PNG over in pieces; they are kept for writing the file whole.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool writeFrameChart(const BenchResults& results, const std::string& path, std::string& error)
{
    const std::vector<FrameSample>& samples = results.samples;
    const int modes = results.floors ? FrameModeCount : 1;
    const ChartScale scale = scaleFor(samples, modes);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, chartWidth, chartHeight);
    cairo_t* cr = cairo_create(surface);
    Writer writer(cr);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    drawGrid(cr, writer, scale);
    drawPassColumns(cr, samples, scale);
    drawFrameLines(cr, samples, modes, scale);
    drawAxes(cr);
    drawLegend(cr, writer, modes);
    cairo_destroy(cr);

    // Encoded in memory and written as every output is: whole, under a temporary name, then renamed.
    std::string png;
    const bool encoded = cairo_surface_write_to_png_stream(surface, appendBytes, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!encoded) {
        error = "cannot write " + path + ": the chart could not be encoded as PNG";
        return false;
    }
    return writeCompleteFile(path, png.data(), png.size(), error);
}
