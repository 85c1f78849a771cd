// Fixtures for the sound tests: a tiny MP3 made with LAME, MP3 decoding with mpg123 to check
// what was encoded, and capture of standard output, where the sound manager prints its errors.
#pragma once

#include "support/OutputCapture.h"

#include <string>
#include <vector>
#include <unistd.h>

namespace tovrin_test {

// Encodes `frames` frames of a mono sine (frequency in Hz, peak amplitude) at `rate` as an MP3
// with a LAME tag, so that gapless decoding gives back exactly `frames` frames.
std::vector<unsigned char> encodeSineMp3(int rate, int frames, double frequency, double amplitude);

// Decoded audio of an MP3 file: interleaved float samples.
struct DecodedAudio {
    long rate = 0;              // samples per second; 0 if the file did not decode
    int channels = 0;           // samples per frame
    std::vector<float> samples; // interleaved
    // Number of frames decoded.
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};
// Decodes a whole MP3 file with gapless decoding.
DecodedAudio decodeMp3(const std::string& path);

// Standard output, where the sound manager prints its errors, captured as lines.
class StdoutCapture : public OutputCapture {
public:
    StdoutCapture() : OutputCapture(STDOUT_FILENO) {}
    // Restores standard output and returns everything written meanwhile, split into lines.
    std::vector<std::string> finish() { return lines(); }
};

} // namespace tovrin_test
