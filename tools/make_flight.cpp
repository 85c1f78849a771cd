// Build-time generator of the start-up camera flight. Usage: make_flight <run directory> <key file>
// Writes <run directory>/camera.txt from the key poses (tools/flight_keys.txt).
#include "AssetImage.h"
#include "FlightPath.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <run directory> <key file>\n", argv[0]);
        return 2;
    }
    std::vector<FlightSample> samples;
    std::string error;
    if (!tovrin_tools::buildFlight(argv[2], samples, error)) {
        std::fprintf(stderr, "make_flight: %s\n", error.c_str());
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/camera.txt";
    const std::string text = flightText(samples);
    std::FILE* file = tovrin_tools::ensureDirectory(argv[1]) ? std::fopen(path.c_str(), "wb") : nullptr;
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "make_flight: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
