// recording_matches_ambience: checks a recording of a sound server's monitor against the decode
// of the looping ambience, for the end-to-end rows that play the program to a real server.
// Prints the level and how the recording's stretches between gaps follow the loop; fails when
// silent or when they do not follow it.
#include "RecordingMatch.h"
#include "SoundFixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The 16-bit interleaved samples of a raw recording, as floats.
std::vector<float> readRaw16(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        std::int16_t value = 0;
        std::copy(bytes.data() + 2 * i, bytes.data() + 2 * i + 2, reinterpret_cast<char*>(&value));
        samples[i] = float(value) / 32768.0f;
    }
    return samples;
}

// Writes the loop's samples from `start` seconds on, as long as the recording, as 16-bit raw
// audio: the part of the decode that was heard, for a comparison of spectra.
void writeHeardPart(const char* path, const tovrin_test::DecodedAudio& loop, double start, size_t frames)
{
    const size_t first = size_t(start * double(loop.rate));
    std::ofstream out(path, std::ios::binary);
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < loop.channels; ++c) {
            const float s = loop.samples[((first + f) % loop.frames()) * size_t(loop.channels) + size_t(c)];
            const auto value = std::int16_t(std::lround(std::fmax(-1.0, std::fmin(32767.0 / 32768.0, s)) * 32768.0));
            out.write(reinterpret_cast<const char*>(&value), 2);
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        fprintf(stderr, "usage: %s RECORDING.s16 RATE CHANNELS AMBIENCE.mp3 [HEARD-PART.s16]\n", argv[0]);
        return 2;
    }
    const long rate = std::atol(argv[2]);
    const int channels = std::atoi(argv[3]);
    const std::vector<float> recording = readRaw16(argv[1]);
    const tovrin_test::DecodedAudio loop = tovrin_test::decodeMp3(argv[4]);
    if (rate <= 0 || channels <= 0 || loop.frames() == 0) {
        fprintf(stderr, "cannot read the rate, channels or the ambience %s\n", argv[4]);
        return 2;
    }
    const tovrin_test::RecordingMatch match(recording, channels, rate, loop);
    printf("%s\n", match.summary().c_str());
    if (argc == 6)
        writeHeardPart(argv[5], loop, match.loopStart(), recording.size() / size_t(channels));
    const std::string failure = match.failure();
    if (!failure.empty()) {
        printf("FAILED: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
