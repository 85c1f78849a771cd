// Test helpers for tovrin-flight: a run of the real program in the test's working directory,
// with its exit status and both output streams.
#pragma once

#include <string>
#include <vector>

namespace flight_test {

struct FlightRunResult {
    int exitStatus = -1;       // exit code, or 128 + signal
    std::string output;        // standard output
    std::string errorOutput;   // standard error
};

// Runs tovrin-flight with `arguments` (the height map given as the run directory's) and waits;
// with a `repeatedSignal`, sends it every millisecond until the program ends.
FlightRunResult runFlight(const std::vector<std::string>& arguments, int repeatedSignal = 0);

// The files in `folder` (names only, sorted).
std::vector<std::string> filesIn(const std::string& folder);

} // namespace flight_test
