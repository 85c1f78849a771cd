// The benchmark's results: what was measured at every flight time, the summary figures drawn
// from them, and their output as a table on standard output and as two CSV files.
#pragma once

#include "PassTimer.h"
#include "PipelineProbe.h"

#include <string>
#include <vector>

// One flight time, drawn once per mode.
struct FrameSample {
    int frame = 0;                   // index along the flight
    double flightTime = 0.0;         // clock seconds since the flight began
    double frameMs[FrameModeCount] = {};      // wall time of the whole frame incl. swap, after glFinish
    double frameCpuMs[FrameModeCount] = {};   // CPU time of the process over the frame (all threads)
    PassTimes passMs[FrameModeCount] = {};    // GPU time per pass (timer queries)
    double applicationThreadCpuMs = 0.0;      // real frame, with --costs: CPU of the main thread
    double otherThreadsCpuMs = 0.0;           // real frame, with --costs: CPU of every other thread
    std::vector<double> costProbeMs;          // wall time of the frame under each cost probe
    std::vector<double> costProbeCpuMs;       // CPU time of the frame under each cost probe
    std::vector<double> costPairedMs;         // wall time of the real frame drawn just before each probe
    std::vector<double> costPairedCpuMs;      // CPU time of the real frame drawn just before each probe
};

// Median, 90th percentile (nearest rank) and maximum of a set of times.
struct Spread {
    double median = 0.0;
    double p90 = 0.0;
    double max = 0.0;
};

// The spread of `values` (all zeros for an empty set).
Spread spreadOf(std::vector<double> values);

// Everything the report prints.
struct BenchResults {
    std::string renderer;            // GL_RENDERER and GL_VERSION
    int width = 0, height = 0;       // window size
    double step = 0.0;               // clock step between frames
    bool floors = true;              // floors were drawn
    bool gpuTiming = true;           // timer queries count time
    double windowMs = 0.0;           // start of main to the open window and context
    double registrationMs = 0.0;     // programs and textures
    double firstFrameMs = 0.0;       // assembly and the first frame, finished
    double startupMs = 0.0;          // start of main to the finished first frame
    // The process's CPU time (all threads) up to the open window, in the registration, in the
    // first frame, and up to the finished first frame.
    double windowCpuMs = 0.0, registrationCpuMs = 0.0, firstFrameCpuMs = 0.0, startupCpuMs = 0.0;
    double peakResidentMiB = 0.0;    // getrusage maximum resident set
    int glErrors = 0;                // errors reported by glGetError over the run
    std::vector<std::string> costProbes; // names of the cost probes drawn (empty without --costs)
    std::vector<std::string> missingPasses;
    std::vector<std::string> screenshots;
    std::vector<FrameSample> samples;
};

// Prints the table of results to standard output.
void printReport(const BenchResults& results);
// Writes summary.csv (metric,value) and frames.csv (one row per flight time); false on a write error.
bool writeCsvFiles(const BenchResults& results, const std::string& directory);
