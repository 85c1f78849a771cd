// libFuzzer target for the one flight reader (foundation/FlightFile; built with clang, ASan and
// UBSan through tests/FormatFuzzer.cmake). Whatever the bytes, what it accepts is a flight the
// camera can show, its refusal is one line of bounded length, and the file reads as the text does.
#include "foundation/FlightFile.h"
#include "foundation/TextLines.h"

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string inputPath;

void removeInputFile()
{
    std::remove(inputPath.c_str());
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrin-flight-fuzz-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        std::perror("flight reader fuzzer: cannot create its input file");
        std::exit(2);
    }
    close(fd);
    inputPath = pattern;
    std::atexit(removeInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const FlightRead flight = readFlightText(text);
    check(flight.samples.size() == flight.sampleLines.size());
    check((flight.badLine == 0) == flight.problem.empty());
    check(flight.problem.find('\n') == std::string::npos && flight.problem.size() < 400);
    for (size_t k = 0; k < flight.samples.size(); ++k) {
        const FlightSample& s = flight.samples[k];
        check(std::isfinite(s.time) && std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) &&
              std::isfinite(s.yaw) && std::isfinite(s.pitch));
        if (k > 0) {
            check(s.time >= flight.samples[k - 1].time);
            check(flight.sampleLines[k] > flight.sampleLines[k - 1]);
        }
        check(flight.badLine == 0 || flight.sampleLines[k] < flight.badLine);
    }
    // What is written reads back as as many samples.
    if (flight.badLine == 0)
        check(readFlightText(flightText(flight.samples)).samples.size() == flight.samples.size());

    FILE* file = std::fopen(inputPath.c_str(), "wb");
    check(file != nullptr && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);
    FlightRead fromFile;
    std::string error;
    check(readFlightFile(inputPath, fromFile, error));
    check(fromFile.samples.size() == flight.samples.size() && fromFile.badLine == flight.badLine &&
          fromFile.problem == flight.problem && fromFile.digest == textDigest(text));
    return 0;
}
