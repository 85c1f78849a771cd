// libFuzzer target for the one flight reader (foundation/FlightFile; built with clang, ASan and
// UBSan through tests/FormatFuzzer.cmake). Whatever the bytes, what it accepts is a flight the
// camera can show, its refusal is one line of bounded length, and the file reads as the text does.
#include "foundation/FlightFile.h"
#include "foundation/TextLines.h"

#include "../support/FuzzCheck.h"
#include "../support/FuzzInputFile.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    createFuzzInputFile("tovrin-flight-fuzz", "flight reader fuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const FlightRead flight = readFlightText(text);
    fuzzCheck(flight.samples.size() == flight.sampleLines.size());
    fuzzCheck((flight.badLine == 0) == flight.problem.empty());
    fuzzCheck(flight.problem.find('\n') == std::string::npos && flight.problem.size() < 400);
    for (size_t k = 0; k < flight.samples.size(); ++k) {
        const FlightSample& s = flight.samples[k];
        fuzzCheck(std::isfinite(s.time) && std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) &&
                  std::isfinite(s.yaw) && std::isfinite(s.pitch));
        if (k > 0) {
            fuzzCheck(s.time >= flight.samples[k - 1].time);
            fuzzCheck(flight.sampleLines[k] > flight.sampleLines[k - 1]);
        }
        fuzzCheck(flight.badLine == 0 || flight.sampleLines[k] < flight.badLine);
    }
    // What is written reads back as as many samples.
    if (flight.badLine == 0)
        fuzzCheck(readFlightText(flightText(flight.samples)).samples.size() == flight.samples.size());

    writeFuzzInput(data, size);
    FlightRead fromFile;
    std::string error;
    fuzzCheck(readFlightFile(fuzzInputPath(), fromFile, error));
    fuzzCheck(fromFile.samples.size() == flight.samples.size() && fromFile.badLine == flight.badLine &&
              fromFile.problem == flight.problem && fromFile.digest == textDigest(text));
    return 0;
}
