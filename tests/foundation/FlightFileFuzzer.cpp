// libFuzzer target for the one flight reader (foundation/FlightFile; built with clang, ASan and
// UBSan through tests/FormatFuzzer.cmake). Whatever the bytes, what it accepts is a flight the
// camera can show, its refusal is one line of bounded length, and the file reads as the text does.
#include "foundation/FlightFile.h"
#include "foundation/TextLines.h"

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include "../support/FuzzInputFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    createFuzzInputFile("tovrin-flight-fuzz", "flight reader fuzzer");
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

    writeFuzzInput(data, size);
    FlightRead fromFile;
    std::string error;
    check(readFlightFile(fuzzInputPath(), fromFile, error));
    check(fromFile.samples.size() == flight.samples.size() && fromFile.badLine == flight.badLine &&
          fromFile.problem == flight.problem && fromFile.digest == textDigest(text));
    return 0;
}
