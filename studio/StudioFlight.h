// StudioFlight: the flight the studio plays, held in memory: the camera's samples (from a flight
// file, or made from a key file by the flight curve as tovrin-flight makes them) and the key times
// the timeline marks. Any flight time can be looked up, so the timeline can jump back and forth.
#pragma once

#include "foundation/FlightFile.h"

#include <string>
#include <vector>

struct StudioFlight {
    std::vector<FlightSample> samples;  // times increasing
    std::vector<double> keyTimes;       // the keys' times (none for a flight file)

    // The last sample's time: the flight's length (0 without samples).
    double length() const;
    // The pose playback shows at flight time `time`: the first sample at or after it, the last
    // sample beyond the end. False without samples.
    bool poseAt(double time, FlightSample& pose) const;
    // The previous / next key time before / after `time`, or the flight's start / end without one.
    double keyBefore(double time) const;
    double keyAfter(double time) const;
};

// Reads a flight in camera.txt's format, strictly (one sample of six numbers a line); false with
// "FILE:LINE: reason" (or "FILE: reason") in `error`.
bool loadFlightFile(const std::string& path, StudioFlight& flight, std::string& error);
// Reads a key file and makes its flight as tovrin-flight would write it (the same curve, ground
// clearance from `heightMap`, 100 samples a second, the file's rounding); false with one line.
bool loadKeyFile(const std::string& path, const std::string& heightMap, StudioFlight& flight, std::string& error);
// Samples from camera.txt's text, read as playback reads it (six numbers a sample).
std::vector<FlightSample> samplesFromText(const std::string& text);
