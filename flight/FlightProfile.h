// FlightProfile: the flight over time as two charts, one above the other on one time axis: the
// eye's speed and its height above the ground or the water, with the keys marked and holds shaded.
#pragma once

#include "DrawingFile.h"
#include "FlightKey.h"
#include "foundation/FlightFile.h"
#include "GroundClearance.h"

#include <string>
#include <vector>

// The profile's page in pixels (PNG) or points (SVG, PDF).
constexpr int kProfileWidth = 960, kProfileHeight = 560;
// The pale band behind a hold (RGB).
constexpr unsigned char kProfileHoldColour[3] = {237, 230, 199};

// The eye's speed at each sample (units per second): the difference of its neighbours over their
// time apart, one-sided at the ends.
std::vector<double> sampleSpeeds(const std::vector<FlightSample>& samples);

// The profile as the bytes of a file in `format`; `keys` are marked at `arrivals` (the flight
// time each is reached, as the flight's report gives them), numbered from 1 (none for a fitted
// recording). Empty with the reason if Cairo fails.
std::string drawFlightProfile(const std::vector<FlightSample>& samples, const std::vector<FlightKey>& keys,
                              const std::vector<double>& arrivals, const GroundClearance& ground, DrawingFormat format,
                              std::string& error);
