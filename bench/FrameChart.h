// The frame-time chart: GPU time per pass stacked at every flight time, with the real frame and
// the two floors as lines over it, drawn with Cairo and written as a PNG.
#pragma once

#include "BenchReport.h"

#include <string>

// Draws the chart of `results` into `path` (1280 x 720); false with one line in `error` if the
// file cannot be written.
bool writeFrameChart(const BenchResults& results, const std::string& path, std::string& error);
