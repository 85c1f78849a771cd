// FlightSample: one pose of a flight in camera.txt's format, and the text the camera reads.
#pragma once

#include <string>
#include <vector>

// Seconds since playback began, eye position (the camera's floats), yaw in [0, 360) and pitch
// in degrees.
struct FlightSample {
    double time;
    float x, y, z;
    double yaw, pitch;
};

// Six numbers a line separated by spaces: time to the microsecond, position to 1e-5, angles to
// 1e-4 degrees.
std::string flightText(const std::vector<FlightSample>& samples);
