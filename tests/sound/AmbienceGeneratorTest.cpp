// The jungle ambience generator: the same bytes on every run, and an MP3 that decodes to a
// 40-second stereo loop whose end joins its start without a click.
#include "SoundFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string builtAmbience = tovrin_test::runDir() + "/sounds/jungleNoise.mp3";

// Runs the generator into `output` in the working directory.
int generate(const std::string& output)
{
    return std::system((tovrin_test::binaryDir() + "/tools/make_ambience " + output).c_str());
}

TEST(AmbienceGenerator, WritesTheSameBytesOnEveryRun)
{
    ASSERT_EQ(0, generate("first.mp3"));
    ASSERT_EQ(0, generate("second.mp3"));
    const std::string first = tovrin_test::readFile("first.mp3");
    ASSERT_GT(first.size(), 100000u);
    EXPECT_TRUE(first == tovrin_test::readFile("second.mp3"));
    EXPECT_TRUE(first == tovrin_test::readFile(builtAmbience)) << "the build's ambience differs from a fresh one";
}

TEST(AmbienceGenerator, BuildsASeamlessFortySecondStereoLoop)
{
    const tovrin_test::DecodedAudio audio = tovrin_test::decodeMp3(builtAmbience);
    ASSERT_EQ(44100, audio.rate);
    ASSERT_EQ(2, audio.channels);
    // Gapless decoding gives back exactly what was encoded: no encoder delay, no padding.
    ASSERT_EQ(40u * 44100u, audio.frames());

    double energy = 0.0;
    float peak = 0.0f;
    for (float x : audio.samples) {
        energy += static_cast<double>(x) * x;
        peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LT(peak, 1.0f) << "clipped";
    EXPECT_GT(std::sqrt(energy / audio.samples.size()), 0.03) << "too quiet to hear";

    // The loop point must sound like any other moment: its step between samples is no larger
    // than the usual large step (no click), and the loudness just before it matches that just
    // after it as closely as neighbouring moments elsewhere do (no jump in level).
    const size_t frames = audio.frames();
    const auto sample = [&](size_t frame, int channel) { return audio.samples[(frame % frames) * 2 + channel]; };
    for (int channel = 0; channel < 2; ++channel) {
        std::vector<float> steps;
        for (size_t i = 0; i + 1 < frames; ++i)
            steps.push_back(std::fabs(sample(i + 1, channel) - sample(i, channel)));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float usualLargeStep = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(sample(0, channel) - sample(frames - 1, channel)), usualLargeStep)
            << "click at the loop point, channel " << channel;
    }
    const size_t window = 44100 / 20;
    const auto loudness = [&](size_t start) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += sample(i, 0) * sample(i, 0) + sample(i, 1) * sample(i, 1);
        return std::sqrt(sum / window);
    };
    const auto levelChange = [&](size_t at) {
        const double before = loudness(at - window);
        const double after = loudness(at);
        return std::max(before, after) / std::min(before, after);
    };
    std::vector<double> changes;
    for (size_t at = window; at + window <= frames; at += window)
        changes.push_back(levelChange(at));
    std::sort(changes.begin(), changes.end());
    EXPECT_LE(levelChange(frames), changes[changes.size() * 90 / 100]) << "the level jumps at the loop point";
}

} // namespace
