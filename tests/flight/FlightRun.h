// Test helpers for tovrin-flight: a run of the real program in the test's working directory,
// with its exit status and both output streams.
#pragma once

#include <string>
#include <vector>

namespace flight_test {

struct FlightRunResult {
    int exitStatus = -1;       // exit code, or 128 + signal
    bool timedOut = false;     // killed after the time limit (a hang)
    std::string output;        // standard output
    std::string errorOutput;   // standard error
};

// Bounds on one run: a hang is killed after `seconds` and reported as timedOut; with
// `memoryMiB` the address space is limited as `ulimit -v` does, so that a regression that
// allocates without bound aborts instead of filling the machine; with a `repeatedSignal`, it is
// sent every millisecond until the program ends.
struct FlightRunLimits {
    int seconds = 120;
    long memoryMiB = 0;
    int repeatedSignal = 0;
};

// Runs tovrin-flight with `arguments` (the height map given as the run directory's, which a later
// --height-map replaces) and waits, within `limits`.
FlightRunResult runFlight(const std::vector<std::string>& arguments, const FlightRunLimits& limits);
// The same within the default limits, sending `repeatedSignal` (if not 0) every millisecond.
FlightRunResult runFlight(const std::vector<std::string>& arguments, int repeatedSignal = 0);

// The files in `folder` (names only, sorted).
std::vector<std::string> filesIn(const std::string& folder);

} // namespace flight_test
