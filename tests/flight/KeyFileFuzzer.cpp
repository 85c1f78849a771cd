// libFuzzer target for tovrin-flight's key-file reader and its --smooth recording reader
// (flight/KeyFile; built with clang, ASan and UBSan through tests/FormatFuzzer.cmake). Each input
// is written to a file and read both ways: keys accepted are finite, in increasing time, with a
// pitch the camera can show; a refusal is one line naming the file, of bounded length.
#include "KeyFile.h"

#include "../support/FuzzCheck.h"
#include "../support/FuzzInputFile.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool finite(const FlightPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void checkRead(bool read, const std::vector<FlightKey>& keys, const std::string& error)
{
    if (!read) {
        fuzzCheck(error.compare(0, fuzzInputPath().size(), fuzzInputPath()) == 0);
        fuzzCheck(error.find('\n') == std::string::npos && error.size() < fuzzInputPath().size() + 400);
        return;
    }
    fuzzCheck(keys.size() >= 2);
    for (size_t k = 0; k < keys.size(); ++k) {
        const FlightKey& key = keys[k];
        fuzzCheck(std::isfinite(key.time) && finite(key.eye) && std::isfinite(key.yaw) && std::isfinite(key.pitch));
        fuzzCheck(!key.looksAt || (finite(key.target) && length(key.target - key.eye) > 0.0));
        fuzzCheck(key.looksAt || std::fabs(key.pitch) <= kPitchLimit);
        fuzzCheck(k == 0 || key.time > keys[k - 1].time);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    createFuzzInputFile("tovrin-keys-fuzz", "key file fuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFuzzInput(data, size);
    std::vector<FlightKey> keys;
    std::string error;
    checkRead(readKeyFile(fuzzInputPath(), keys, error), keys, error);
    keys.clear();
    error.clear();
    checkRead(readRecording(fuzzInputPath(), keys, error), keys, error);
    return 0;
}
