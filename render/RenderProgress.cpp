// RenderProgress: frames done of total, seconds per frame so far, and the time left at that rate.
#include "RenderProgress.h"

#include "foundation/ProcessCpuTime.h"

#include <cstdio>
#include <string>

namespace {

// Width of the bar in characters.
const int barWidth = 30;

// Seconds as h:mm:ss or m:ss.
std::string clockText(double seconds)
{
    const long whole = long(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

void WorkTime::begin()
{
    wallStart = std::chrono::steady_clock::now();
    cpuStart = processCpuSeconds();
}

void WorkTime::end()
{
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    cpuSeconds += processCpuSeconds() - cpuStart;
}

RenderProgress::RenderProgress(long long total, bool terminal) : total(total), terminal(terminal), start(Clock::now()) {}

double RenderProgress::elapsedSeconds() const
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void RenderProgress::frameDone(long long done)
{
    const double perFrame = elapsedSeconds() / done;
    const std::string left = clockText(perFrame * (total - done));
    if (terminal) {
        const int filled = int(double(barWidth) * done / total);
        const std::string bar = std::string(size_t(filled), '#') + std::string(size_t(barWidth - filled), '.');
        std::fprintf(stderr, "\r[%s] %lld/%lld frames, %.2f s/frame, %s left ", bar.c_str(), done, total, perFrame,
                     left.c_str());
        std::fflush(stderr);
        return;
    }
    // Every tenth reached since the last line is reported once, by the frame that reaches it.
    if (done * 10 < nextTenth * total)
        return;
    while (done * 10 >= nextTenth * total)
        ++nextTenth;
    std::fprintf(stderr, "tovrin-render: %lld of %lld frames (%lld %%), %.2f s per frame, %s left\n", done, total,
                 done * 100 / total, perFrame, left.c_str());
}

void RenderProgress::finish()
{
    if (terminal)
        std::fprintf(stderr, "\n");
}
