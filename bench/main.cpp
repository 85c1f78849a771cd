// tovrin-bench: brings Tovrin up exactly as the program does (SteppedReplay: window, programs,
// textures, the assembled pipeline), then replays the recorded flight at fixed clock steps and
// measures every frame, every pass and two floors (targets cleared only, one-colour shading).
#include "BenchOptions.h"
#include "BenchReport.h"
#include "FrameChart.h"
#include "PassTimer.h"
#include "PairedRun.h"
#include "PipelineProbe.h"
#include "ThreadCpu.h"

#include "app/Application.h"
#include "app/PreviewReduction.h"
#include "app/SteppedReplay.h"
#include "foundation/FlightFile.h"
#include "foundation/Logger.h"
#include "foundation/ProcessCpuTime.h"
#include "resources/GLError.h"

#include <GL/glew.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

typedef std::chrono::steady_clock WallClock;

// Milliseconds between two wall-clock readings.
double millisecondsBetween(WallClock::time_point start, WallClock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Reads every pending GL error, logs each by name and returns how many there were.
int drainGLErrors()
{
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR && count < 100; error = glGetError()) {
        Logger::instance().log(Logger::ERROR, std::string("tovrin-bench: GL error ") + glErrorName(error));
        ++count;
    }
    return count;
}

// Wall and CPU time of one frame.
struct FrameTime {
    double wallMs;
    double cpuMs;
};

// One frame of the application at flight time `time`, finished.
FrameTime timedFrame(SteppedReplay& replay, double time)
{
    const double cpuStart = processCpuSeconds();
    const WallClock::time_point start = WallClock::now();
    replay.drawFrameAt(time);
    glFinish();
    return FrameTime{millisecondsBetween(start, WallClock::now()), 1000.0 * (processCpuSeconds() - cpuStart)};
}

// A text of GL_RENDERER and GL_VERSION.
std::string rendererText()
{
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    return std::string(renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "?") + ", OpenGL " +
           (version != nullptr ? reinterpret_cast<const char*>(version) : "?");
}

// Reads camera.txt once (for the replay and for the flight's length) and, without --frames or
// --times, sets the frames that cover it at --step; false after saying why not.
bool readFlightAndPlanFrames(BenchOptions& options, FlightRead& flight)
{
    std::string error;
    if (!readFlightFile("camera.txt", flight, error))
        std::fprintf(stderr, "tovrin-bench: cannot read camera.txt: %s\n", error.c_str());
    else if (flight.badLine != 0)
        std::fprintf(stderr, "tovrin-bench: line %ld of camera.txt: %s; replaying the flight up to it\n",
                     flight.badLine, flight.problem.c_str());
    if (options.frames != 0 || !options.flightTimes.empty())
        return true;
    if (flight.samples.empty())
        std::fprintf(stderr, "tovrin-bench: camera.txt has no flight; drawing 10 frames of a still camera\n");
    const double lastTime = flight.samples.empty() ? 0.0 : flight.samples.back().time;
    // Counted in double: a tiny --step must not overflow the count into nothing.
    const double frames = flight.samples.empty() ? 10.0 : std::floor(lastTime / options.step + 1e-9) + 1.0;
    if (frames > double(maxBenchFrames)) {
        std::fprintf(stderr,
                     "tovrin-bench: --step %g over the %g s of camera.txt would be %.3g frames; at most %lld (a larger "
                     "--step, or --frames)\n",
                     options.step, lastTime, frames, maxBenchFrames);
        return false;
    }
    options.frames = int(frames);
    return true;
}

// Creates the output directory with its one-colour-shaders/ folder and gives that folder's path;
// empty after saying why it could not.
std::string prepareOutputDirectory(const BenchOptions& options)
{
    const std::string standInDirectory = options.outputDirectory + "/one-colour-shaders";
    std::error_code directoryError;
    std::filesystem::create_directories(standInDirectory, directoryError);
    if (directoryError) {
        std::fprintf(stderr, "tovrin-bench: cannot create %s: %s\n", standInDirectory.c_str(),
                     directoryError.message().c_str());
        return std::string();
    }
    return standInDirectory;
}

// The flight times drawn: those of --times as given, else the grid of --frames and --step.
// Sets options.frames to their count.
std::vector<double> plannedFlightTimes(BenchOptions& options)
{
    std::vector<double> flightTimes = options.flightTimes;
    for (int frame = 0; options.flightTimes.empty() && frame < options.frames; ++frame)
        flightTimes.push_back(frame * options.step);
    options.frames = int(flightTimes.size());
    return flightTimes;
}

// The start-up's steps as the replay timed them from the start of main (wall and CPU), and what drew them.
void recordStartup(BenchResults& results, SteppedReplay& replay, WallClock::time_point mainStart,
                   double mainStartCpu)
{
    results.windowMs = millisecondsBetween(mainStart, replay.windowOpened);
    results.registrationMs = millisecondsBetween(replay.windowOpened, replay.registered);
    results.firstFrameMs = millisecondsBetween(replay.registered, replay.firstFrameDone);
    results.startupMs = millisecondsBetween(mainStart, replay.firstFrameDone);
    results.windowCpuMs = 1000.0 * (replay.windowOpenedCpu - mainStartCpu);
    results.registrationCpuMs = 1000.0 * (replay.registeredCpu - replay.windowOpenedCpu);
    results.firstFrameCpuMs = 1000.0 * (replay.firstFrameDoneCpu - replay.registeredCpu);
    results.startupCpuMs = 1000.0 * (replay.firstFrameDoneCpu - mainStartCpu);
    results.renderer = rendererText();
    results.width = replay.application().width;
    results.height = replay.application().height;
}

// Draws each floor and cost probe once unmeasured, so that building its shader variants is not
// counted; leaves the probe on the real frame. Gives the number of modes each flight time draws.
int warmUpProbes(SteppedReplay& replay, PipelineProbe& probe, PassTimer& timer, const BenchOptions& options,
                 BenchResults& results)
{
    const int modes = options.floors ? FrameModeCount : 1;
    for (int mode = 1; mode < modes; ++mode) {
        probe.setMode(FrameMode(mode));
        timedFrame(replay, 0.0);
        timer.collect();
    }
    probe.setMode(RealFrame);
    if (options.costs)
        results.costProbes = probe.costProbeNames();
    for (size_t costProbe = 0; costProbe < results.costProbes.size(); ++costProbe) {
        probe.setCostProbe(int(costProbe));
        timedFrame(replay, 0.0);
        timer.collect();
    }
    probe.setCostProbe(-1);
    results.glErrors += drainGLErrors();
    return modes;
}

// Which flight frames are saved: the one nearest each requested time; an empty path for the others.
std::vector<std::string> plannedShotPaths(const BenchOptions& options, const std::vector<double>& flightTimes)
{
    std::vector<std::string> shotPaths(size_t(options.frames));
    for (double shot : options.shotTimes) {
        // In double until it is known to be a frame: shot / step may be beyond any integer.
        double frame = std::round(shot / options.step);
        // With --times a shot names one of the drawn times.
        if (!options.flightTimes.empty())
            frame = double(std::find_if(flightTimes.begin(), flightTimes.end(),
                                        [shot](double time) { return std::fabs(time - shot) < 1e-6; }) -
                           flightTimes.begin());
        if (!(frame < options.frames)) {
            if (options.flightTimes.empty())
                std::fprintf(stderr, "tovrin-bench: no frame at %g s (the run ends at %g s)\n", shot,
                             flightTimes.back());
            else
                std::fprintf(stderr, "tovrin-bench: no frame at %g s (not one of --times)\n", shot);
            continue;
        }
        char name[64];
        std::snprintf(name, sizeof(name), "/frame_%04ld_t%07.2f.png", long(frame), flightTimes[size_t(frame)]);
        shotPaths[size_t(frame)] = options.outputDirectory + name;
    }
    return shotPaths;
}

// The same flight time in every mode, one right after the other, so that load from elsewhere on
// the machine falls on all of them alike; the real frame is saved when it has a shot path.
void measureModes(SteppedReplay& replay, PipelineProbe& probe, PassTimer& timer, int modes, bool costs,
                  const std::string& shotPath, FrameSample& sample, BenchResults& results)
{
    for (int mode = 0; mode < modes; ++mode) {
        probe.setMode(FrameMode(mode));
        if (mode == RealFrame)
            probe.capture().capturePath = shotPath;
        const ThreadCpu threadsBefore = costs ? readThreadCpu() : ThreadCpu();
        const FrameTime time = timedFrame(replay, sample.flightTime);
        if (mode == RealFrame && costs) {
            const ThreadCpu threadsAfter = readThreadCpu();
            sample.applicationThreadCpuMs = threadsAfter.applicationMs - threadsBefore.applicationMs;
            sample.otherThreadsCpuMs = threadsAfter.otherThreadsMs - threadsBefore.otherThreadsMs;
        }
        // The readback of a reference frame is not part of the frame (its CPU time is negligible).
        sample.frameMs[mode] = time.wallMs - 1000.0 * probe.capture().captureSeconds;
        sample.frameCpuMs[mode] = time.cpuMs;
        sample.passMs[mode] = timer.collect();
        if (mode == RealFrame && !shotPath.empty()) {
            if (probe.capture().captureFailed)
                std::fprintf(stderr, "tovrin-bench: cannot write %s\n", shotPath.c_str());
            else
                results.screenshots.push_back(shotPath);
        }
    }
    probe.setMode(RealFrame);
}

// Each cost probe's frame right after a real frame of its own, so both see the same load.
void measureCostProbes(SteppedReplay& replay, PipelineProbe& probe, PassTimer& timer, size_t costProbes,
                       FrameSample& sample)
{
    for (size_t costProbe = 0; costProbe < costProbes; ++costProbe) {
        probe.setCostProbe(-1);
        const FrameTime real = timedFrame(replay, sample.flightTime);
        timer.collect();
        probe.setCostProbe(int(costProbe));
        const FrameTime without = timedFrame(replay, sample.flightTime);
        timer.collect();
        sample.costProbeMs.push_back(without.wallMs);
        sample.costProbeCpuMs.push_back(without.cpuMs);
        sample.costPairedMs.push_back(real.wallMs);
        sample.costPairedCpuMs.push_back(real.cpuMs);
    }
    probe.setCostProbe(-1);
}

// Draws and measures every planned flight time until the last or until the window closes.
void measureFlight(SteppedReplay& replay, PipelineProbe& probe, PassTimer& timer, const BenchOptions& options,
                   int modes, const std::vector<double>& flightTimes, BenchResults& results)
{
    const std::vector<std::string> shotPaths = plannedShotPaths(options, flightTimes);
    for (int frame = 0; frame < options.frames; ++frame) {
        if (!replay.windowOpen()) {
            std::fprintf(stderr, "tovrin-bench: the window was closed after %d frames\n", frame);
            break;
        }
        FrameSample sample;
        sample.frame = frame;
        sample.flightTime = flightTimes[size_t(frame)];
        measureModes(replay, probe, timer, modes, options.costs, shotPaths[size_t(frame)], sample, results);
        measureCostProbes(replay, probe, timer, results.costProbes.size(), sample);
        results.glErrors += drainGLErrors();
        results.samples.push_back(sample);
        if ((frame + 1) % 10 == 0)
            std::fprintf(stderr, "tovrin-bench: %d of %d frames\n", frame + 1, options.frames);
    }
    probe.setMode(RealFrame);
}

// Prints the report and writes the CSV files and the chart; true when all of them are on disk.
bool reportResults(const BenchResults& results, const std::string& outputDirectory)
{
    printReport(results);
    bool written = writeCsvFiles(results, outputDirectory);
    const std::string chartPath = outputDirectory + "/frame_times.png";
    std::string chartError;
    if (!writeFrameChart(results, chartPath, chartError)) {
        std::fprintf(stderr, "tovrin-bench: %s\n", chartError.c_str());
        written = false;
    }
    if (written)
        std::printf("written: %s/summary.csv, %s/frames.csv, %s\n", outputDirectory.c_str(), outputDirectory.c_str(),
                    chartPath.c_str());
    else
        std::fprintf(stderr, "tovrin-bench: could not write the results into %s\n", outputDirectory.c_str());
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    const WallClock::time_point mainStart = WallClock::now();
    const double mainStartCpu = processCpuSeconds();

    BenchOptions options;
    std::string optionError;
    if (!parseBenchOptions(argc, argv, options, optionError)) {
        std::fprintf(stderr, "tovrin-bench: %s\n%s", optionError.c_str(), benchUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", benchUsage().c_str());
        return 0;
    }
    const std::string standInDirectory = prepareOutputDirectory(options);
    if (standInDirectory.empty())
        return 2;
    FlightRead flight;
    if (!readFlightAndPlanFrames(options, flight))
        return 2;
    const std::vector<double> flightTimes = plannedFlightTimes(options);

    BenchResults results;
    results.step = options.step;
    results.floors = options.floors;

    // The program's own start-up, in its order, and its first frame at flight time 0.
    ReplaySettings settings;
    settings.flightSamples = std::make_shared<const std::vector<FlightSample>>(std::move(flight.samples));
    settings.previewDivisor = options.preview;
    SteppedReplay replay{settings};
    if (options.preview > 1)
        drawPlantsInTheViewOnly(replay.application());
    results.glErrors += drainGLErrors();
    recordStartup(results, replay, mainStart, mainStartCpu);

    // The paired A/B run is a measurement of its own: no floors, probes or pass timing.
    if (!options.againstDirectory.empty()) {
        const int status = runPairedComparison(replay, options.againstDirectory, flightTimes, options.outputDirectory);
        replay.shutDown();
        std::exit(status);
    }

    PassTimer timer;
    results.gpuTiming = timer.available();
    PipelineProbe probe(replay.application(), timer, options.floors, standInDirectory);
    results.missingPasses = probe.missingPasses;
    const int modes = warmUpProbes(replay, probe, timer, options, results);
    measureFlight(replay, probe, timer, options, modes, flightTimes, results);

    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    results.peakResidentMiB = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux

    // No frame measured is no result, whatever the aims say of nothing.
    if (results.samples.empty()) {
        std::fprintf(stderr, "tovrin-bench: no frame was drawn, so nothing was measured or written\n");
        replay.shutDown();
        std::exit(EXIT_FAILURE);
    }
    const bool written = reportResults(results, options.outputDirectory);
    replay.shutDown();
    // Like the program, the scene nodes and registries go with the static objects at exit.
    std::exit(results.glErrors == 0 && written ? EXIT_SUCCESS : EXIT_FAILURE);
}
