// FlightCheck: a strict reading of a flight in camera.txt's format, for the video renderer, which
// refuses to draw what playback would show wrongly: one sample of six finite numbers per line.
// Playback itself keeps its silent rule (any whitespace, up to the first unreadable sample).
#pragma once

#include <istream>
#include <string>

struct FlightCheck {
    int samples = 0;         // good samples before the first bad line
    double firstTime = 0.0;  // time of the first good sample, seconds
    double lastTime = 0.0;   // time of the last good sample
    long badLine = 0;        // number of the first bad line, counted from 1; 0 when every line is good
    std::string problem;     // what is wrong with that line, as a message shows it
};

// Reads the flight line by line: six decimal numbers (time, x, y, z, yaw, pitch) per line, blank
// lines skipped, times never going back, positions within the camera's float range.
FlightCheck checkFlightLines(std::istream& flight);
