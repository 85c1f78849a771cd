// FuzzInputFile: the one file a libFuzzer target hands its readers, for readers that take a path.
// Made once in the temporary folder when the fuzzer starts, rewritten whole for every input, and
// removed when the fuzzer ends. Header only, as the fuzzers are compiled with clang apart from the
// test support library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The path of the fuzzer's input file (empty until createFuzzInputFile).
inline std::string& fuzzInputPath()
{
    static std::string path;
    return path;
}

// Creates the input file, named `prefix`-XXXXXX; ends the fuzzer, naming `fuzzer`, when it cannot.
inline void createFuzzInputFile(const char* prefix, const char* fuzzer)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        std::perror((std::string(fuzzer) + ": cannot create its input file").c_str());
        std::exit(2);
    }
    close(fd);
    fuzzInputPath() = pattern;
    std::atexit([] { std::remove(fuzzInputPath().c_str()); });
}

// Writes one input into the file whole; a write that fails is the fuzzer's own fault, so it aborts.
inline void writeFuzzInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(fuzzInputPath().c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}
