// FlightOptions: tovrin-flight's command line and its checks; every mistake is one line.
#pragma once

#include "DrawingFile.h"

#include <string>

struct FlightOptions {
    std::string keyFile;                          // key poses (unless smoothing a recording)
    std::string recording;                        // --smooth: a recording to smooth
    std::string outputFile = "flight.txt";        // the flight, in camera.txt's format
    std::string mapFile;                          // --map: the map (PNG, SVG or PDF); empty = none
    std::string profileFile;                      // --profile: speed and height over time; empty = none
    std::string heightMap = "textures/level1.png";// ground for the clearance and the map
    int rate = 100;                               // samples per second
    int mapSize = 800;                            // --map-size: the map's longer side in pixels
    bool constantSpeed = false;                   // re-time to one speed
    double thinningGap = 0.0;                     // --thin: seconds between recorded poses fitted
    double tolerance = 0.2;                       // --tolerance: how far the fit may pass a recorded eye
    double viewTolerance = 2.0;                   // --view-tolerance: degrees the fitted view may differ
    DrawingFormat mapFormat = DrawingFormat::Png, profileFormat = DrawingFormat::Png;  // by extension
    bool help = false;
};

// Parses argv; on a bad option writes the reason to `error` and returns false.
bool parseFlightOptions(int argc, char** argv, FlightOptions& options, std::string& error);
// The usage text printed by --help and after a bad option.
std::string flightUsage();
