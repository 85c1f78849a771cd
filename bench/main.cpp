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

} // namespace

int main(int argc, char** argv)
{
    const WallClock::time_point mainStart = WallClock::now();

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
    const std::string standInDirectory = options.outputDirectory + "/one-colour-shaders";
    std::error_code directoryError;
    std::filesystem::create_directories(standInDirectory, directoryError);
    if (directoryError) {
        std::fprintf(stderr, "tovrin-bench: cannot create %s: %s\n", standInDirectory.c_str(),
                     directoryError.message().c_str());
        return 2;
    }
    FlightRead flight;
    if (!readFlightAndPlanFrames(options, flight))
        return 2;
    // The flight times drawn: those of --times as given, else the grid of --frames and --step.
    std::vector<double> flightTimes = options.flightTimes;
    for (int frame = 0; options.flightTimes.empty() && frame < options.frames; ++frame)
        flightTimes.push_back(frame * options.step);
    options.frames = int(flightTimes.size());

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
    Application& application = replay.application();
    results.glErrors += drainGLErrors();

    results.windowMs = millisecondsBetween(mainStart, replay.windowOpened);
    results.registrationMs = millisecondsBetween(replay.windowOpened, replay.registered);
    results.firstFrameMs = millisecondsBetween(replay.registered, replay.firstFrameDone);
    results.startupMs = millisecondsBetween(mainStart, replay.firstFrameDone);
    results.renderer = rendererText();
    results.width = application.width;
    results.height = application.height;

    // The paired A/B run is a measurement of its own: no floors, probes or pass timing.
    if (!options.againstDirectory.empty()) {
        const int status = runPairedComparison(replay, options.againstDirectory, flightTimes, options.outputDirectory);
        replay.shutDown();
        std::exit(status);
    }

    PassTimer timer;
    results.gpuTiming = timer.available();
    PipelineProbe probe(application, timer, options.floors, standInDirectory);
    results.missingPasses = probe.missingPasses;

    // Each floor and cost probe once unmeasured, so that building its shader variants is not counted.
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

    // Which flight frames are saved: the one nearest each requested time.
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

    for (int frame = 0; frame < options.frames; ++frame) {
        if (!replay.windowOpen()) {
            std::fprintf(stderr, "tovrin-bench: the window was closed after %d frames\n", frame);
            break;
        }
        FrameSample sample;
        sample.frame = frame;
        sample.flightTime = flightTimes[size_t(frame)];
        // The same flight time in every mode, one right after the other, so that load from
        // elsewhere on the machine falls on all of them alike.
        for (int mode = 0; mode < modes; ++mode) {
            probe.setMode(FrameMode(mode));
            if (mode == RealFrame)
                probe.capture().capturePath = shotPaths[size_t(frame)];
            const ThreadCpu threadsBefore = options.costs ? readThreadCpu() : ThreadCpu();
            const FrameTime time = timedFrame(replay, sample.flightTime);
            if (mode == RealFrame && options.costs) {
                const ThreadCpu threadsAfter = readThreadCpu();
                sample.applicationThreadCpuMs = threadsAfter.applicationMs - threadsBefore.applicationMs;
                sample.otherThreadsCpuMs = threadsAfter.otherThreadsMs - threadsBefore.otherThreadsMs;
            }
            // The readback of a reference frame is not part of the frame (its CPU time is negligible).
            sample.frameMs[mode] = time.wallMs - 1000.0 * probe.capture().captureSeconds;
            sample.frameCpuMs[mode] = time.cpuMs;
            sample.passMs[mode] = timer.collect();
            if (mode == RealFrame && !shotPaths[size_t(frame)].empty()) {
                if (probe.capture().captureFailed)
                    std::fprintf(stderr, "tovrin-bench: cannot write %s\n", shotPaths[size_t(frame)].c_str());
                else
                    results.screenshots.push_back(shotPaths[size_t(frame)]);
            }
        }
        probe.setMode(RealFrame);
        // Each probe frame right after a real frame of its own, so both see the same load.
        for (size_t costProbe = 0; costProbe < results.costProbes.size(); ++costProbe) {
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
        results.glErrors += drainGLErrors();
        results.samples.push_back(sample);
        if ((frame + 1) % 10 == 0)
            std::fprintf(stderr, "tovrin-bench: %d of %d frames\n", frame + 1, options.frames);
    }
    probe.setMode(RealFrame);

    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    results.peakResidentMiB = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux

    // No frame measured is no result, whatever the aims say of nothing.
    if (results.samples.empty()) {
        std::fprintf(stderr, "tovrin-bench: no frame was drawn, so nothing was measured or written\n");
        replay.shutDown();
        std::exit(EXIT_FAILURE);
    }
    printReport(results);
    bool written = writeCsvFiles(results, options.outputDirectory);
    const std::string chartPath = options.outputDirectory + "/frame_times.png";
    std::string chartError;
    if (!writeFrameChart(results, chartPath, chartError)) {
        std::fprintf(stderr, "tovrin-bench: %s\n", chartError.c_str());
        written = false;
    }
    if (written)
        std::printf("written: %s/summary.csv, %s/frames.csv, %s\n", options.outputDirectory.c_str(),
                    options.outputDirectory.c_str(), chartPath.c_str());
    else
        std::fprintf(stderr, "tovrin-bench: could not write the results into %s\n", options.outputDirectory.c_str());

    replay.shutDown();
    // Like the program, the scene nodes and registries go with the static objects at exit.
    std::exit(results.glErrors == 0 && written ? EXIT_SUCCESS : EXIT_FAILURE);
}
