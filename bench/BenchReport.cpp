// The benchmark's report: spreads of frame and pass times per mode, the ratios of the real frame
// to the two floors, the aims, and the same figures as CSV for spreadsheets and the chart.
#include "BenchReport.h"

#include "foundation/PartialFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

// Frame times (wall, or CPU of the process) of one mode over all samples.
std::vector<double> frameTimes(const BenchResults& results, int mode, bool cpu = false)
{
    std::vector<double> values;
    for (const FrameSample& sample : results.samples)
        values.push_back(cpu ? sample.frameCpuMs[mode] : sample.frameMs[mode]);
    return values;
}

// Times of one pass in one mode over all samples.
std::vector<double> passTimes(const BenchResults& results, int mode, int pass)
{
    std::vector<double> values;
    for (const FrameSample& sample : results.samples)
        values.push_back(sample.passMs[mode][pass]);
    return values;
}

// What cost probe `probe` saved against the real frame drawn just before it, per sample, in
// wall or CPU time. CPU time is the steadier measure on a machine shared with other work.
std::vector<double> probeSavings(const BenchResults& results, size_t probe, bool cpu)
{
    std::vector<double> values;
    for (const FrameSample& sample : results.samples) {
        if (cpu && probe < sample.costProbeCpuMs.size())
            values.push_back(sample.costPairedCpuMs[probe] - sample.costProbeCpuMs[probe]);
        if (!cpu && probe < sample.costProbeMs.size())
            values.push_back(sample.costPairedMs[probe] - sample.costProbeMs[probe]);
    }
    return values;
}

// CPU time of the real frames' application thread (true) or of their other threads (false).
std::vector<double> threadCpuTimes(const BenchResults& results, bool application)
{
    std::vector<double> values;
    for (const FrameSample& sample : results.samples)
        values.push_back(application ? sample.applicationThreadCpuMs : sample.otherThreadsCpuMs);
    return values;
}

// A probe name as a CSV key: spaces and punctuation become underscores.
std::string csvKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return key;
}

// a / b, or 0 when b is 0.
double ratio(double a, double b)
{
    return b > 0.0 ? a / b : 0.0;
}

// One summary line: name and value, as the table and summary.csv both list them.
struct Figure {
    std::string name;
    double value;
};

// The summary figures in report order.
std::vector<Figure> summaryFigures(const BenchResults& results)
{
    std::vector<Figure> figures = {
        {"startup_to_first_frame_ms", results.startupMs},
        {"startup_window_ms", results.windowMs},
        {"startup_programs_textures_ms", results.registrationMs},
        {"startup_first_frame_ms", results.firstFrameMs},
        {"startup_to_first_frame_cpu_ms", results.startupCpuMs},
        {"startup_window_cpu_ms", results.windowCpuMs},
        {"startup_programs_textures_cpu_ms", results.registrationCpuMs},
        {"startup_first_frame_cpu_ms", results.firstFrameCpuMs},
        {"frames", double(results.samples.size())},
        {"step_s", results.step},
    };
    const int modes = results.floors ? FrameModeCount : 1;
    for (int mode = 0; mode < modes; ++mode) {
        const Spread spread = spreadOf(frameTimes(results, mode));
        const std::string prefix = std::string(frameModeName(mode)) + "_frame_";
        figures.push_back({prefix + "median_ms", spread.median});
        figures.push_back({prefix + "p90_ms", spread.p90});
        figures.push_back({prefix + "max_ms", spread.max});
        figures.push_back({prefix + "cpu_median_ms", spreadOf(frameTimes(results, mode, true)).median});
    }
    for (int mode = 0; mode < modes; ++mode) {
        for (int pass = 0; pass < PassCount; ++pass)
            figures.push_back({std::string(frameModeName(mode)) + "_gpu_" + passName(pass) + "_median_ms",
                               spreadOf(passTimes(results, mode, pass)).median});
    }
    if (results.floors) {
        const double real = spreadOf(frameTimes(results, RealFrame)).median;
        figures.push_back({"ratio_real_to_cleared", ratio(real, spreadOf(frameTimes(results, ClearedFloor)).median)});
        figures.push_back({"ratio_real_to_one_colour", ratio(real, spreadOf(frameTimes(results, OneColourFloor)).median)});
    }
    for (size_t probe = 0; probe < results.costProbes.size(); ++probe) {
        figures.push_back({"saving_" + csvKey(results.costProbes[probe]) + "_median_ms",
                           spreadOf(probeSavings(results, probe, false)).median});
        figures.push_back({"saving_" + csvKey(results.costProbes[probe]) + "_cpu_median_ms",
                           spreadOf(probeSavings(results, probe, true)).median});
    }
    if (!results.costProbes.empty()) {
        figures.push_back({"real_application_thread_cpu_median_ms", spreadOf(threadCpuTimes(results, true)).median});
        figures.push_back({"real_other_threads_cpu_median_ms", spreadOf(threadCpuTimes(results, false)).median});
    }
    figures.push_back({"peak_resident_MiB", results.peakResidentMiB});
    figures.push_back({"gl_errors", double(results.glErrors)});
    return figures;
}

} // namespace

Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    spread.median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    // Nearest rank: the smallest value with at least 90 % of the set at or below it.
    const size_t rank = size_t(std::ceil(0.9 * double(n)));
    spread.p90 = values[rank == 0 ? 0 : rank - 1];
    spread.max = values.back();
    return spread;
}

namespace {

// The title, the renderer and the start-up to the first finished frame with its steps.
void printStartup(const BenchResults& results)
{
    std::printf("\nTovrin benchmark: %zu frames along camera.txt, %.3g s apart, %d x %d\n",
                results.samples.size(), results.step, results.width, results.height);
    std::printf("renderer: %s\n\n", results.renderer.c_str());

    std::printf("start-up to first frame  %9.1f ms  (window %.1f, programs and textures %.1f, first frame %.1f)\n",
                results.startupMs, results.windowMs, results.registrationMs, results.firstFrameMs);
    std::printf("  CPU, all threads       %9.1f ms  (window %.1f, programs and textures %.1f, first frame %.1f)\n",
                results.startupCpuMs, results.windowCpuMs, results.registrationCpuMs, results.firstFrameCpuMs);
    // The measured frame at flight time 0 shows the same pose again: the difference is what only
    // the first frame does (assembling the pipeline, the driver compiling its shader variants).
    if (!results.samples.empty() && results.samples.front().flightTime == 0.0)
        std::printf("  first frame minus a later frame of the same pose: %.1f ms (assembly, shader compilation)\n",
                    results.firstFrameMs - results.samples.front().frameMs[RealFrame]);
    std::printf("\n");
}

// The spread of the whole frame per mode, wall and CPU.
void printFrameTimes(const BenchResults& results, int modes)
{
    std::printf("frame time (ms, glFinish)   median      p90      max   CPU median (all threads)\n");
    static const char* const labels[FrameModeCount] = {"real frame", "floor: targets cleared",
                                                       "floor: one-colour shaders"};
    for (int mode = 0; mode < modes; ++mode) {
        const Spread spread = spreadOf(frameTimes(results, mode));
        std::printf("  %-25s %8.1f %8.1f %8.1f   %8.1f\n", labels[mode], spread.median, spread.p90, spread.max,
                    spreadOf(frameTimes(results, mode, true)).median);
    }
}

// The median GPU time of every pass per mode, with each pass's share of the real frame.
void printPassTimes(const BenchResults& results, int modes)
{
    std::printf("\nGPU time per pass (median ms)");
    for (int mode = 0; mode < modes; ++mode)
        std::printf(" %11s", frameModeName(mode));
    std::printf("   share of real\n");
    double realGpu = 0.0;
    for (int pass = 0; pass < PassCount; ++pass)
        realGpu += spreadOf(passTimes(results, RealFrame, pass)).median;
    for (int pass = 0; pass < PassCount; ++pass) {
        std::printf("  %-27s", passName(pass));
        for (int mode = 0; mode < modes; ++mode)
            std::printf(" %11.1f", spreadOf(passTimes(results, mode, pass)).median);
        std::printf("   %5.1f %%\n", 100.0 * ratio(spreadOf(passTimes(results, RealFrame, pass)).median, realGpu));
    }
    if (!results.gpuTiming)
        std::printf("  (the driver's timer queries count no time: pass times are zero)\n");
    if (!results.missingPasses.empty()) {
        std::printf("  not found in the tree:");
        for (const std::string& pass : results.missingPasses)
            std::printf(" %s", pass.c_str());
        std::printf("\n");
    }
}

// The real frame over each floor.
void printFloorRatios(const BenchResults& results, double realMedian)
{
    const double cleared = spreadOf(frameTimes(results, ClearedFloor)).median;
    const double oneColour = spreadOf(frameTimes(results, OneColourFloor)).median;
    std::printf("\nreal / cleared floor        %6.2f   (the cleared targets alone are %.0f %% of the real frame)\n",
                ratio(realMedian, cleared), 100.0 * ratio(cleared, realMedian));
    std::printf("real / one-colour floor     %6.2f   (one-colour shading is %.0f %% of the real frame)\n",
                ratio(realMedian, oneColour), 100.0 * ratio(oneColour, realMedian));
}

// What each cost probe saved, and which threads the real frame's CPU time went to.
void printCostProbes(const BenchResults& results, double realMedian)
{
    const double realCpu = spreadOf(frameTimes(results, RealFrame, true)).median;
    std::printf("\nwork taken out of the real frame        saved, median ms: wall      CPU   CPU share\n");
    for (size_t probe = 0; probe < results.costProbes.size(); ++probe) {
        const double savedCpu = spreadOf(probeSavings(results, probe, true)).median;
        std::printf("  %-40s %20.1f %8.1f   %5.1f %%\n", results.costProbes[probe].c_str(),
                    spreadOf(probeSavings(results, probe, false)).median, savedCpu, 100.0 * ratio(savedCpu, realCpu));
    }
    // Which side bounds the frame: the application thread feeds the rasterizer threads, so
    // whichever is close to the wall time is the one to cut.
    std::printf("  real frame, median CPU: application thread %.0f ms, other threads (rasterizers) %.0f ms,"
                " wall %.0f ms\n", spreadOf(threadCpuTimes(results, true)).median,
                spreadOf(threadCpuTimes(results, false)).median, realMedian);
}

// The aims: they describe the run, they do not fail it.
void printAims(const BenchResults& results, double realMedian)
{
    std::printf("\naims (llvmpipe, 2 cores):\n");
    if (results.floors) {
        const double oneColour = spreadOf(frameTimes(results, OneColourFloor)).median;
        std::printf("  median <= 2 x one-colour floor   %-4s (%.2f x)\n",
                    realMedian <= 2.0 * oneColour ? "met" : "not", ratio(realMedian, oneColour));
    }
    std::printf("  at least 1 frame per second      %-4s (%.2f fps at the median)\n",
                realMedian <= 1000.0 ? "met" : "not", ratio(1000.0, realMedian));
    std::printf("  first frame within 3 s           %-4s (%.2f s)\n", results.startupMs <= 3000.0 ? "met" : "not",
                results.startupMs / 1000.0);
}

} // namespace

void printReport(const BenchResults& results)
{
    const int modes = results.floors ? FrameModeCount : 1;
    printStartup(results);
    printFrameTimes(results, modes);
    printPassTimes(results, modes);
    const double realMedian = spreadOf(frameTimes(results, RealFrame)).median;
    if (results.floors)
        printFloorRatios(results, realMedian);
    if (!results.costProbes.empty())
        printCostProbes(results, realMedian);
    std::printf("\npeak resident memory        %8.1f MiB\n", results.peakResidentMiB);
    std::printf("GL errors                   %6d\n", results.glErrors);
    printAims(results, realMedian);
    for (const std::string& shot : results.screenshots)
        std::printf("screenshot: %s\n", shot.c_str());
    std::fflush(stdout);
}

bool writeCsvFiles(const BenchResults& results, const std::string& directory)
{
    std::ostringstream summary;
    summary << "metric,value\n";
    for (const Figure& figure : summaryFigures(results))
        summary << figure.name << ',' << figure.value << '\n';

    std::ostringstream frames;
    const int modes = results.floors ? FrameModeCount : 1;
    frames << "frame,flight_time_s";
    for (int mode = 0; mode < modes; ++mode)
        frames << ',' << frameModeName(mode) << "_frame_ms," << frameModeName(mode) << "_frame_cpu_ms";
    for (int mode = 0; mode < modes; ++mode) {
        for (int pass = 0; pass < PassCount; ++pass)
            frames << ',' << frameModeName(mode) << "_gpu_" << passName(pass) << "_ms";
    }
    for (const std::string& probe : results.costProbes)
        frames << ",without_" << csvKey(probe) << "_frame_ms,without_" << csvKey(probe) << "_frame_cpu_ms,paired_real_"
               << csvKey(probe) << "_frame_ms,paired_real_" << csvKey(probe) << "_frame_cpu_ms";
    frames << '\n';
    for (const FrameSample& sample : results.samples) {
        frames << sample.frame << ',' << sample.flightTime;
        for (int mode = 0; mode < modes; ++mode)
            frames << ',' << sample.frameMs[mode] << ',' << sample.frameCpuMs[mode];
        for (int mode = 0; mode < modes; ++mode) {
            for (int pass = 0; pass < PassCount; ++pass)
                frames << ',' << sample.passMs[mode][pass];
        }
        for (size_t probe = 0; probe < results.costProbes.size(); ++probe) {
            const bool drawn = probe < sample.costProbeMs.size();
            frames << ',' << (drawn ? sample.costProbeMs[probe] : 0.0) << ',' << (drawn ? sample.costProbeCpuMs[probe] : 0.0)
                   << ',' << (drawn ? sample.costPairedMs[probe] : 0.0) << ','
                   << (drawn ? sample.costPairedCpuMs[probe] : 0.0);
        }
        frames << '\n';
    }
    // Each file under a temporary name, renamed when complete (a failure names the file).
    std::string error;
    for (const auto& [name, text] : {std::make_pair("/summary.csv", summary.str()), std::make_pair("/frames.csv", frames.str())}) {
        if (!writeCompleteFile(directory + name, text.data(), text.size(), error)) {
            std::fprintf(stderr, "tovrin-bench: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}
