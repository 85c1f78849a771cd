// StudioOptions: tovrin-studio's command line and its help text (options and keys).
#pragma once

#include <string>

struct StudioOptions {
    std::string flightFile;           // --flight: camera.txt's format
    std::string keyFile;              // --keys: tovrin-flight's key file
    std::string shaderFolder = "shaders"; // --shaders: watched; data/shaders works too
    int preview = 0;                  // --preview 1, 2, 4; 0 = chosen by the studio
    int width = 1024;                 // --size: the picture (window) size
    int height = 768;
    double start = 0.0;               // --at: the flight time to start at
    bool paused = false;              // --paused: start paused
    bool help = false;
};

// Parses argv; false with one line in `error`. --help anywhere sets `help`.
bool parseStudioOptions(int argc, char** argv, StudioOptions& options, std::string& error);
// Every option and key.
std::string studioUsage();
// The preview divisor the studio takes when none is given: 4 at the full picture size, so the
// flight moves on a software driver; a small picture needs less.
int defaultPreview(int width, int height);
