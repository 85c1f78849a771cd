// recording_matches_ambience: checks a recording of a sound server's monitor against the decode
// of the looping ambience, for the end-to-end rows that play the program to a real server.
// Prints the level and the best envelope correlation; fails when silent or when they differ.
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

constexpr double windowSeconds = 0.05;  // loudness envelope step: short enough to show a dropout
constexpr double silentDbfs = -60.0;    // a recording below this level counts as silence
constexpr double leastCorrelation = 0.8;

// Mean-square level in dBFS of interleaved samples.
double levelDbfs(const std::vector<float>& samples)
{
    double energy = 0.0;
    for (float s : samples)
        energy += double(s) * s;
    return 10.0 * std::log10(energy / double(std::max<size_t>(samples.size(), 1)) + 1e-20);
}

// Loudness in dB of consecutive windows of a stereo or mono signal.
std::vector<double> envelope(const std::vector<float>& samples, int channels, long rate)
{
    const size_t window = size_t(rate * windowSeconds) * size_t(channels);
    std::vector<double> levels;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        double energy = 0.0;
        for (size_t i = start; i < start + window; ++i)
            energy += double(samples[i]) * samples[i];
        levels.push_back(10.0 * std::log10(energy / double(window) + 1e-12));
    }
    return levels;
}

// Pearson correlation of the recording's envelope with the loop's, read from `offset` on and
// wrapping round: the ambience loops without a gap, so any window of it may have been recorded.
double correlation(const std::vector<double>& heard, const std::vector<double>& loop, size_t offset)
{
    const size_t n = heard.size();
    double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
    for (size_t i = 0; i < n; ++i) {
        const double a = heard[i];
        const double b = loop[(offset + i) % loop.size()];
        sumA += a;
        sumB += b;
        sumAA += a * a;
        sumBB += b * b;
        sumAB += a * b;
    }
    const double cov = sumAB - sumA * sumB / double(n);
    const double varA = sumAA - sumA * sumA / double(n);
    const double varB = sumBB - sumB * sumB / double(n);
    return varA > 0 && varB > 0 ? cov / std::sqrt(varA * varB) : 0.0;
}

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

// Writes the loop's samples from `offset` windows on, as long as the recording, as 16-bit raw
// audio: the part of the decode that was heard, for a comparison of spectra.
void writeHeardPart(const char* path, const tovrin_test::DecodedAudio& loop, size_t offset, size_t frames)
{
    const size_t first = size_t(double(offset) * windowSeconds * double(loop.rate));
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
    const std::vector<double> heard = envelope(recording, channels, rate);
    const std::vector<double> played = envelope(loop.samples, loop.channels, loop.rate);
    const double level = levelDbfs(recording);
    double best = -1.0;
    size_t bestOffset = 0;
    for (size_t offset = 0; offset < played.size() && heard.size() > 1; ++offset) {
        const double r = correlation(heard, played, offset);
        if (r > best) {
            best = r;
            bestOffset = offset;
        }
    }
    printf("recording of %.1f s: level %.1f dBFS (decode %.1f dBFS); envelope r = %.3f at %.2f s into the loop\n",
           double(heard.size()) * windowSeconds, level, levelDbfs(loop.samples), best,
           double(bestOffset) * windowSeconds);
    if (argc == 6)
        writeHeardPart(argv[5], loop, bestOffset, recording.size() / size_t(channels));
    if (level < silentDbfs) {
        printf("FAILED: the recording is silent\n");
        return 1;
    }
    if (best < leastCorrelation) {
        printf("FAILED: the recording's envelope follows the ambience at r = %.3f, below %.1f\n", best,
               leastCorrelation);
        return 1;
    }
    return 0;
}
