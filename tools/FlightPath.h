// The camera flight replayed at start-up ("camera.txt"): the key poses of flight_keys.txt along
// the flight tools' curve, kept above the ground of IslandShape, sampled at a fixed rate.
#pragma once

#include "foundation/FlightFile.h"

#include <string>
#include <vector>

namespace tovrin_tools {

// Length of the flight in seconds (its last key) and the number of samples per second.
constexpr double kFlightSeconds = 90.0;
constexpr int kFlightSampleRate = 60;

// The whole flight from the key file, one sample every 1 / kFlightSampleRate seconds; false with
// the reason in `error` when the key file cannot be read.
bool buildFlight(const std::string& keyFile, std::vector<FlightSample>& samples, std::string& error);

} // namespace tovrin_tools
