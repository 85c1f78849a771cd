// FlightSample: the text form shared by the start-up flight and tovrin-flight.
#include "FlightSample.h"

#include <cstdio>

std::string flightText(const std::vector<FlightSample>& samples)
{
    std::string text;
    char line[160];
    for (const FlightSample& s : samples) {
        std::snprintf(line, sizeof line, "%.6f %.5f %.5f %.5f %.4f %.4f\n", s.time, s.x, s.y, s.z, s.yaw, s.pitch);
        text += line;
    }
    return text;
}
