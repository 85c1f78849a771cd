// FlightMap: the flight drawn from above over the island (sea, sand, grass and rock by height),
// with the key poses numbered, arrows for the direction of travel and of view, and a scale.
#pragma once

#include "DrawingFile.h"
#include "FlightKey.h"
#include "foundation/FlightFile.h"
#include "HeightMap.h"
#include "MapLayout.h"

#include <string>
#include <vector>

// The path's colour (RGB), drawn over everything but the key marks.
constexpr unsigned char kMapPathColour[3] = {230, 40, 30};
// Width of the path's line in pixels.
constexpr double kMapPathWidth = 3.0;

// The map as the bytes of a file in `format`; empty with the reason in `error` if Cairo fails.
// Arrows go every `arrowSeconds` of flight time.
std::string drawFlightMap(const std::vector<FlightSample>& samples, const std::vector<FlightKey>& keys,
                          const HeightMap& ground, const MapLayout& layout, double arrowSeconds, DrawingFormat format,
                          std::string& error);
