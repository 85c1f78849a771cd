// Command-line options of tovrin-bench: how many frames along the recorded flight, the clock step
// between them, where the report goes and at which flight times to keep reference screenshots.
#pragma once

#include <string>
#include <vector>

// Most frames one run draws, whether counted by --frames or by --step along the flight.
const long long maxBenchFrames = 1000000;

struct BenchOptions {
    int frames = 0;                   // frames along the flight; 0 = enough to cover camera.txt
    double step = 1.0;                // clock seconds between two frames
    std::string outputDirectory = "bench-results"; // CSVs, chart and screenshots
    std::vector<double> shotTimes;    // flight times (s) whose frames are saved as PNG
    std::vector<double> flightTimes;  // --times: the only flight times drawn (increasing), instead of the grid
    bool floors = true;               // also draw the two floors at every flight time
    bool costs = false;               // also draw the cost probes at every flight time
    std::string againstDirectory;     // --against: the paired A/B run against this directory's programs
    int preview = 1;                  // --preview: the studio's preview, the pipeline at 1/N (1, 2, 4)
    bool help = false;                // print the usage and stop
};

// Parses argv; on a bad option writes the reason to `error` and returns false.
bool parseBenchOptions(int argc, char** argv, BenchOptions& options, std::string& error);
// The usage text printed by --help and after a bad option.
std::string benchUsage();
