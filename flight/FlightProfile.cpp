// FlightProfile: two line charts on one time axis, drawn with Cairo: round tick steps, grid lines
// under the curves, the key lines over them.
#include "FlightProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One chart's frame on the page and the values it spans.
struct Panel {
    // Page coordinates: `top` is the upper edge and y grows downward.
    double left, top, width, height;
    double low, high;  // the value axis
    // Puts `low` on the bottom edge and `high` on the top edge. With low 0, high 10, top 56 and
    // height 190, the value 5 lands at 151. spanOf keeps high above low.
    double y(double value) const { return top + height * (1.0 - (value - low) / (high - low)); }
};

// A round step (1, 2 or 5 times a power of ten) that cuts `range` into about `parts`.
double roundStep(double range, int parts)
{
    // With range 37 and 4 parts, raw is 9.25 and power is 1. No factor reaches 9.25, so the result
    // is 10. With range 120 and 10 parts, raw 12 gives 20.
    const double raw = range / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw)
            return factor * power;
    return 10.0 * power;
}

void text(cairo_t* cr, double x, double y, const char* words, double alignX, double alignY)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words, &extents);
    // The ink extents and bearings place the visible text itself. alignX 0, 0.5 or 1 puts its left
    // edge, centre or right edge at x; alignY does the same from its top.
    cairo_move_to(cr, x - extents.x_bearing - extents.width * alignX, y - extents.y_bearing - extents.height * alignY);
    cairo_show_text(cr, words);
}

// Frame, value grid with labels, title (above the key numbers), and the curve of `values` over `times`.
void drawPanel(cairo_t* cr, const Panel& panel, double first, double last, const std::vector<double>& times,
               const std::vector<double>& values, const char* title, double red, double green, double blue)
{
    const auto x = [&](double time) { return panel.left + panel.width * (time - first) / (last - first); };
    cairo_set_line_width(cr, 1.0);
    const double step = roundStep(panel.high - panel.low, 4);
    char label[32];
    // The grid starts at the first multiple of `step` at or above `low`. The 1e-9 keeps the top
    // line when the repeated additions fall just past it.
    for (double value = std::ceil(panel.low / step) * step; value <= panel.high + 1e-9; value += step) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, panel.left, panel.y(value));
        cairo_line_to(cr, panel.left + panel.width, panel.y(value));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        // Sums that land a hair off zero, such as 1e-17, print as 0 and not in exponent form.
        std::snprintf(label, sizeof label, "%g", std::fabs(value) < step * 1e-6 ? 0.0 : value);
        text(cr, panel.left - 6, panel.y(value), label, 1.0, 0.5);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    // The title sits 20 above the frame, which leaves room for the key numbers that
    // drawFlightProfile writes just above the speed panel.
    text(cr, panel.left, panel.top - 20, title, 0.0, 1.0);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_set_line_width(cr, 2.0);
    // The curve is drawn after the grid so it lies over it, and the frame is drawn last, over the
    // curve's ends.
    for (size_t k = 0; k < times.size(); ++k)
        k == 0 ? cairo_move_to(cr, x(times[k]), panel.y(values[k])) : cairo_line_to(cr, x(times[k]), panel.y(values[k]));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, panel.left, panel.top, panel.width, panel.height);
    cairo_stroke(cr);
}

// The range a panel shows: from 0 (or below, for heights under 0) to a little above the largest.
void spanOf(Panel& panel, const std::vector<double>& values)
{
    // A negative value, such as an eye below the ground, lowers the axis below 0.
    panel.low = std::min(0.0, *std::min_element(values.begin(), values.end()));
    // This leaves 8% headroom: a top speed of 5 gives 5.4. The 1e-3 floor keeps high above low
    // when every value is 0, so Panel::y never divides by zero.
    panel.high = std::max(panel.low + 1e-3, *std::max_element(values.begin(), values.end()) * 1.08);
}

} // namespace

std::vector<double> sampleSpeeds(const std::vector<FlightSample>& samples)
{
    std::vector<double> speeds(samples.size(), 0.0);
    // With fewer than two samples the loop does not run and every speed stays 0.
    for (size_t k = 0; k < samples.size() && samples.size() > 1; ++k) {
        // Interior samples use both neighbours. Sample 0 pairs with sample 1, and the last sample
        // pairs with the one before it.
        const FlightSample& a = samples[k == 0 ? 0 : k - 1];
        const FlightSample& b = samples[k + 1 < samples.size() ? k + 1 : k];
        const double distance = std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y) +
                                          double(b.z - a.z) * (b.z - a.z));
        speeds[k] = distance / (b.time - a.time);
    }
    return speeds;
}

std::string drawFlightProfile(const std::vector<FlightSample>& samples, const std::vector<FlightKey>& keys,
                              const std::vector<double>& arrivals, const GroundClearance& ground, DrawingFormat format,
                              std::string& error)
{
    std::vector<double> times, heights;
    for (const FlightSample& s : samples) {
        times.push_back(s.time);
        // surfaceAt is never below 0, so over the sea this is the height above the water.
        heights.push_back(s.y - ground.surfaceAt(s.x, s.z));
    }
    const std::vector<double> speeds = sampleSpeeds(samples);
    // front and back need at least one sample.
    const double first = times.front(), last = times.back();
    const double left = 70, right = 24, width = kProfileWidth - left - right;
    // The panels span y 56 to 246 and 310 to 490. Their value ranges (0, 1) are only placeholders
    // until spanOf sets them.
    Panel speed{left, 56, width, 190, 0, 1}, height{left, 310, width, 180, 0, 1};
    spanOf(speed, speeds);
    spanOf(height, heights);
    const auto x = [&](double time) { return left + width * (time - first) / (last - first); };

    // The lambda captures the locals by reference; they outlive the call because drawToFile runs
    // it before returning.
    return drawToFile(format, kProfileWidth, kProfileHeight, "the profile", [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12.0);
        // Holds first, as pale bands under everything.
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].hold <= 0.0)
                continue;
            cairo_set_source_rgb(cr, kProfileHoldColour[0] / 255.0, kProfileHoldColour[1] / 255.0,
                                 kProfileHoldColour[2] / 255.0);
            for (const Panel* panel : {&speed, &height}) {
                // Each band runs from the key's arrival to the end of its hold, so `arrivals`
                // needs one entry per key.
                cairo_rectangle(cr, x(arrivals[k]), panel->top, x(arrivals[k] + keys[k].hold) - x(arrivals[k]),
                                panel->height);
                cairo_fill(cr);
            }
        }
        drawPanel(cr, speed, first, last, times, speeds, "speed (units per second)", 0.85, 0.18, 0.12);
        drawPanel(cr, height, first, last, times, heights, "height above the ground or the water (units)", 0.12,
                  0.38, 0.75);

        // The time axis under both panels.
        const double step = roundStep(last - first, 10);
        char label[32];
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        // Tick labels are centred on their time and sit 6 below the height panel.
        for (double time = std::ceil(first / step) * step; time <= last + 1e-9; time += step) {
            std::snprintf(label, sizeof label, "%g", time);
            text(cr, x(time), height.top + height.height + 6, label, 0.5, 0.0);
        }
        text(cr, left + width, kProfileHeight - 10, "flight time (s)", 1.0, 1.0);

        // Each key: a dashed line through both panels at its arrival, its number above.
        const double dash = 4.0;
        cairo_set_font_size(cr, 11.0);
        for (size_t k = 0; k < keys.size(); ++k) {
            cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
            cairo_set_line_width(cr, 1.0);
            cairo_set_dash(cr, &dash, 1, 0.0);
            for (const Panel* panel : {&speed, &height}) {
                cairo_move_to(cr, x(arrivals[k]), panel->top);
                cairo_line_to(cr, x(arrivals[k]), panel->top + panel->height);
                cairo_stroke(cr);
            }
            cairo_set_dash(cr, nullptr, 0, 0.0);
            const std::string number = std::to_string(k + 1);
            // Each number is centred on its line, with its bottom 2 above the speed panel and
            // under the panel's title.
            text(cr, x(arrivals[k]), speed.top - 2, number.c_str(), 0.5, 1.0);
        }
    }, error);
}
