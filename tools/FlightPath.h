// The camera flight replayed at start-up ("camera.txt"): a smooth path around and over the
// island, kept above the ground of IslandShape, sampled at a fixed rate.
#pragma once

#include <string>
#include <vector>

namespace tovrin_tools {

// One pose of the camera file: seconds since playback began, eye position, yaw (0 looks along +z,
// 90 along +x) and pitch (positive looks up), both in degrees.
struct CameraSample {
    double time;
    float x, y, z;
    double yaw, pitch;
};

// Length of the flight in seconds and the number of samples per second.
constexpr double kFlightSeconds = 90.0;
constexpr int kFlightSampleRate = 60;
// The eye never comes closer than this to the ground or the water surface.
constexpr float kGroundClearance = 0.3f;

// The whole flight, one sample every 1 / kFlightSampleRate seconds from 0 to kFlightSeconds.
std::vector<CameraSample> buildFlight();
// The samples as the text the camera reads: six numbers per line separated by spaces.
std::string flightText(const std::vector<CameraSample>& samples);

} // namespace tovrin_tools
