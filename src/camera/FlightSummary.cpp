// FlightSummary: one pass over a flight file with the same reads as the camera's playback, so the
// samples counted here are exactly those a replay would show.
#include "camera/FlightSummary.h"

#include <filesystem>
#include <fstream>

FlightSummary readFlightSummary(const std::string& path)
{
    FlightSummary summary;
    // A directory opens as a stream on Linux and then reads as empty: it counts as unreadable.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return summary;
    std::ifstream file(path);
    if (!file.is_open())
        return summary;
    summary.readable = true;
    double time, x, y, z, yaw, pitch;
    while (file >> time >> x >> y >> z >> yaw >> pitch) {
        if (summary.completeSamples == 0)
            summary.firstTime = time;
        summary.lastTime = time;
        ++summary.completeSamples;
    }
    if (file.bad())
        summary.readable = false;
    return summary;
}
