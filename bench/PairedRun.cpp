// The paired A/B run: alternates the two program sets (or a runtime switch on and off) at each
// flight time, times every frame in CPU (all threads) and wall time after glFinish, reads one frame
// of each set back for the PSNR, and prints and writes the paired figures.
#include "PairedRun.h"

#include "AlternativePrograms.h"
#include "PairedStatistics.h"

#include "app/SteppedReplay.h"
#include "foundation/Logger.h"
#include "foundation/PartialFile.h"
#include "foundation/RuntimeSwitch.h"
#include "foundation/ProcessCpuTime.h"
#include "resources/GLError.h"

#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

namespace {

// The prefix of --against that names a runtime switch instead of a directory.
const std::string switchPrefix = "switch:";

// One flight time: both sets' summed times over their two frames and the two images.
struct PairedSample {
    double flightTime = 0.0;
    double cpuMs[2] = {};  // [0] run directory (A), [1] DIR (B): sum of two frames
    double wallMs[2] = {};
    double psnr = 0.0;
};

// Reads every pending GL error, logs each by name and returns how many there were.
int drainErrors()
{
    int count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR && count < 100; error = glGetError()) {
        Logger::instance().log(Logger::ERROR, std::string("tovrin-bench: GL error ") + glErrorName(error));
        ++count;
    }
    return count;
}

// A dB figure as text: "inf" for identical images.
std::string decibels(double psnr)
{
    if (std::isinf(psnr))
        return "inf";
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", psnr);
    return text;
}

void printDifference(const char* what, const MeanInterval& difference, double baseline)
{
    std::printf("%s per frame, A - B: %+8.1f ms   95 %% interval %+.1f .. %+.1f ms   (%+.1f %% of B's %.0f ms)\n", what,
                difference.mean, difference.low, difference.high, 100.0 * difference.mean / baseline, baseline);
}

// Puts side B (true) or side A (false) in place for the next frames.
typedef std::function<void(bool)> SideSwitch;

// What `--against switch:NAME` names: that runtime switch, or nullptr after saying which exist.
RuntimeSwitch* namedSwitch(const std::string& against)
{
    const std::string name = against.substr(switchPrefix.size());
    RuntimeSwitch* chosen = RuntimeSwitch::find(name);
    if (chosen == nullptr) {
        std::fprintf(stderr, "tovrin-bench: --against %s: no runtime switch \"%s\"; there are:", against.c_str(),
                     name.c_str());
        for (const RuntimeSwitch* known : RuntimeSwitch::all())
            std::fprintf(stderr, " %s", known->name);
        std::fprintf(stderr, "\n");
        return nullptr;
    }
    std::printf("paired run: A = with the runtime switch %s (%s), B = without it\n", chosen->name,
                chosen->description);
    std::fflush(stdout);
    return chosen;
}

// Loads DIR's programs beside the run directory's and says which differ; false after saying why
// DIR cannot stand in for shaders/.
bool loadAlternative(AlternativePrograms& programs, const std::string& directory)
{
    std::string error;
    if (!programs.load(directory, error)) {
        std::fprintf(stderr, "tovrin-bench: --against %s: %s\n", directory.c_str(), error.c_str());
        return false;
    }
    std::printf("paired run: A = the run directory's programs, B = those of %s\n", directory.c_str());
    std::printf("programs that differ (linked twice):");
    for (const std::string& name : programs.differing)
        std::printf(" %s", name.c_str());
    std::printf("%s\n", programs.differing.empty() ? " none (an A/A run: both sets are the same programs)" : "");
    std::fflush(stdout);
    return true;
}

// One flight time drawn A B B A (B A A B at odd `index`): each set takes the outer places as
// often as the inner ones. The first frame of each set is read back for the PSNR (both sets
// alike, so the readback cancels).
PairedSample measurePair(SteppedReplay& replay, const SideSwitch& useSide, double flightTime, size_t index)
{
    PairedSample sample;
    sample.flightTime = flightTime;
    const int first = int(index % 2);
    const int order[4] = {first, 1 - first, 1 - first, first};
    std::vector<unsigned char> image[2];
    for (int set : order) {
        useSide(set == 1);
        const bool read = image[set].empty();
        const double cpuStart = processCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        if (read)
            image[set] = replay.drawAndReadFrameAt(sample.flightTime);
        else
            replay.drawFrameAt(sample.flightTime);
        glFinish();
        sample.wallMs[set] +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        sample.cpuMs[set] += 1e3 * (processCpuSeconds() - cpuStart);
    }
    sample.psnr = imagePsnr(image[0], image[1]);
    return sample;
}

// Draws every flight time in pairs after each set once unmeasured (the driver finishes a
// program's code at its first draws); stops early if the window closes. Adds GL errors to `glErrors`.
std::vector<PairedSample> measurePairs(SteppedReplay& replay, const SideSwitch& useSide,
                                       const std::vector<double>& flightTimes, int& glErrors)
{
    glErrors += drainErrors();
    for (int set = 0; set < 2; ++set) {
        useSide(set == 1);
        replay.drawFrameAt(flightTimes.front());
        glFinish();
    }
    std::vector<PairedSample> samples;
    for (size_t k = 0; k < flightTimes.size() && replay.windowOpen(); ++k) {
        samples.push_back(measurePair(replay, useSide, flightTimes[k], k));
        glErrors += drainErrors();
        if ((k + 1) % 5 == 0)
            std::fprintf(stderr, "tovrin-bench: %zu of %zu flight times\n", k + 1, flightTimes.size());
    }
    useSide(false);
    return samples;
}

// The table of every flight time, then the difference of the two sets' mean frames with its
// interval, their ratio, the lowest PSNR and the GL errors.
void printPairedFigures(const std::vector<PairedSample>& samples, int glErrors)
{
    std::vector<double> cpuDifferences, wallDifferences;
    double cpuB = 0.0, wallB = 0.0, cpuA = 0.0, lowestPsnr = INFINITY;
    double lowestAt = samples.empty() ? 0.0 : samples.front().flightTime;
    std::printf("\nflight time s   A CPU ms   B CPU ms   A-B CPU   A wall ms  B wall ms  A-B wall   PSNR dB\n");
    for (const PairedSample& sample : samples) {
        const double cpu[2] = {sample.cpuMs[0] / 2.0, sample.cpuMs[1] / 2.0};
        const double wall[2] = {sample.wallMs[0] / 2.0, sample.wallMs[1] / 2.0};
        cpuDifferences.push_back(cpu[0] - cpu[1]);
        wallDifferences.push_back(wall[0] - wall[1]);
        cpuA += cpu[0] / double(samples.size());
        cpuB += cpu[1] / double(samples.size());
        wallB += wall[1] / double(samples.size());
        if (!(sample.psnr >= lowestPsnr)) {
            lowestPsnr = sample.psnr;
            lowestAt = sample.flightTime;
        }
        std::printf("%13.2f %10.1f %10.1f %+9.1f %11.1f %10.1f %+9.1f %9s\n", sample.flightTime, cpu[0], cpu[1],
                    cpu[0] - cpu[1], wall[0], wall[1], wall[0] - wall[1], decibels(sample.psnr).c_str());
    }
    const MeanInterval cpuDifference = meanWithInterval(cpuDifferences);
    const MeanInterval wallDifference = meanWithInterval(wallDifferences);
    std::printf("\n");
    printDifference("CPU ", cpuDifference, cpuB);
    printDifference("wall", wallDifference, wallB);
    std::printf("CPU per frame, A / B: %.3f   (%d flight times, 2 frames of each set at each)\n",
                cpuB > 0.0 ? cpuA / cpuB : 0.0, cpuDifference.count);
    std::printf("lowest PSNR of A against B: %s dB at %.2f s (whole window, 8-bit RGB; inf: identical)\n",
                decibels(lowestPsnr).c_str(), lowestAt);
    std::printf("GL errors %d\n", glErrors);
}

// paired.csv: one row per flight time, each set's mean frame; false after saying why not.
bool writePairedCsv(const std::vector<PairedSample>& samples, const std::string& outputDirectory)
{
    const std::string csvPath = outputDirectory + "/paired.csv";
    std::ostringstream csv;
    csv << "flight_time_s,a_frame_cpu_ms,b_frame_cpu_ms,a_frame_ms,b_frame_ms,psnr_db\n";
    for (const PairedSample& sample : samples)
        csv << sample.flightTime << ',' << sample.cpuMs[0] / 2.0 << ',' << sample.cpuMs[1] / 2.0 << ','
            << sample.wallMs[0] / 2.0 << ',' << sample.wallMs[1] / 2.0 << ',' << decibels(sample.psnr) << '\n';
    const std::string text = csv.str();
    std::string error;
    if (!writeCompleteFile(csvPath, text.data(), text.size(), error)) {
        std::fprintf(stderr, "tovrin-bench: %s\n", error.c_str());
        return false;
    }
    std::printf("written: %s\n", csvPath.c_str());
    std::fflush(stdout);
    return true;
}

} // namespace

int runPairedComparison(SteppedReplay& replay, const std::string& directory, const std::vector<double>& flightTimes,
                        const std::string& outputDirectory)
{
    AlternativePrograms programs;
    SideSwitch useSide;
    if (directory.compare(0, switchPrefix.size(), switchPrefix) == 0) {
        RuntimeSwitch* chosen = namedSwitch(directory);
        if (chosen == nullptr)
            return 2;
        useSide = [chosen](bool sideB) { chosen->on = !sideB; };
    } else {
        if (!loadAlternative(programs, directory))
            return 2;
        useSide = [&programs](bool sideB) { programs.use(sideB); };
    }
    int glErrors = 0;
    const std::vector<PairedSample> samples = measurePairs(replay, useSide, flightTimes, glErrors);
    printPairedFigures(samples, glErrors);
    if (!writePairedCsv(samples, outputDirectory))
        return 1;
    return glErrors == 0 ? 0 : 1;
}
