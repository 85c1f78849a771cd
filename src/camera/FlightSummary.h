// FlightSummary: what a flight file in camera.txt's format holds, read the way playback reads it
// (six numbers a sample, any whitespace, up to the first sample cut short or not a number).
// The benchmark takes the flight's length from it (the video renderer reads strictly: FlightCheck).
#pragma once

#include <string>

struct FlightSummary {
    bool readable = false;    // the file could be opened for reading
    int completeSamples = 0;  // samples with all six numbers, before the first broken one
    double firstTime = 0.0;   // time stamp of the first complete sample, seconds
    double lastTime = 0.0;    // time stamp of the last complete sample: the flight's length
};

// Reads the whole file once; a missing or unreadable file gives readable = false.
FlightSummary readFlightSummary(const std::string& path);
