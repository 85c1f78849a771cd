// FlightOptions: tovrin-flight's command line and its checks; every mistake is one line.
#pragma once

#include <string>

struct FlightOptions {
    std::string keyFile;                          // key poses (unless smoothing a recording)
    std::string recording;                        // --smooth: a recording to smooth
    std::string outputFile = "flight.txt";        // the flight, in camera.txt's format
    std::string mapFile;                          // --map: the PNG map; empty = none
    std::string heightMap = "textures/level1.png";// ground for the clearance and the map
    int rate = 100;                               // samples per second
    int mapSize = 800;                            // --map-size: the map's longer side in pixels
    bool constantSpeed = false;                   // re-time to one speed
    double thinningGap = 0.5;                     // --thin: seconds between kept recorded poses
    bool help = false;
};

// Parses argv; on a bad option writes the reason to `error` and returns false.
bool parseFlightOptions(int argc, char** argv, FlightOptions& options, std::string& error);
// The usage text printed by --help and after a bad option.
const char* flightUsage();
