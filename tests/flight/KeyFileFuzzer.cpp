// libFuzzer target for tovrin-flight's key-file reader and its --smooth recording reader
// (flight/KeyFile; built with clang, ASan and UBSan through tests/FormatFuzzer.cmake). Each input
// is written to a file and read both ways: keys accepted are finite, in increasing time, with a
// pitch the camera can show; a refusal is one line naming the file, of bounded length.
#include "KeyFile.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

bool finite(const FlightPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void checkRead(bool read, const std::vector<FlightKey>& keys, const std::string& error)
{
    if (!read) {
        check(error.compare(0, inputPath.size(), inputPath) == 0);
        check(error.find('\n') == std::string::npos && error.size() < inputPath.size() + 400);
        return;
    }
    check(keys.size() >= 2);
    for (size_t k = 0; k < keys.size(); ++k) {
        const FlightKey& key = keys[k];
        check(std::isfinite(key.time) && finite(key.eye) && std::isfinite(key.yaw) && std::isfinite(key.pitch));
        check(!key.looksAt || (finite(key.target) && length(key.target - key.eye) > 0.0));
        check(key.looksAt || std::fabs(key.pitch) <= kPitchLimit);
        check(k == 0 || key.time > keys[k - 1].time);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrin-keys-fuzz-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        std::perror("key file fuzzer: cannot create its input file");
        std::exit(2);
    }
    close(fd);
    inputPath = pattern;
    std::atexit(removeInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(inputPath.c_str(), "wb");
    check(file != nullptr && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);
    std::vector<FlightKey> keys;
    std::string error;
    checkRead(readKeyFile(inputPath, keys, error), keys, error);
    keys.clear();
    error.clear();
    checkRead(readRecording(inputPath, keys, error), keys, error);
    return 0;
}
