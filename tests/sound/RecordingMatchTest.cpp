// The check of a sound server's recording against the ambience, on recordings made from the
// decode itself: a busy machine's few gaps pass, while silence, noise, the loop played backwards
// and a stuttering player fail.
#include "RecordingMatch.h"
#include "SoundFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using tovrin_test::DecodedAudio;
using tovrin_test::RecordingMatch;

namespace {

constexpr long rate = 44100;
constexpr size_t channels = 2;
constexpr size_t recordedSeconds = 30;

// 30 s of the loop from `startSeconds` on, wrapping round, as a recording of it would hold.
std::vector<float> played(const DecodedAudio& loop, double startSeconds)
{
    std::vector<float> out(recordedSeconds * rate * channels);
    const size_t first = size_t(startSeconds * rate) * channels;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = loop.samples[(first + i) % loop.samples.size()];
    return out;
}

// Underruns at the given seconds of the recording, each `gapSeconds` of silence. If `skips`, the
// player drops what it missed (the sound goes on as if it had played); else it resumes where it
// stopped and everything after the gap comes later.
std::vector<float> withGaps(std::vector<float> sound, const std::vector<double>& at, double gapSeconds, bool skips)
{
    const size_t gap = size_t(gapSeconds * rate) * channels;
    for (auto when = at.rbegin(); when != at.rend(); ++when) {
        const size_t from = size_t(*when * rate) * channels;
        if (skips) {
            std::fill(sound.begin() + long(from), sound.begin() + long(std::min(from + gap, sound.size())), 0.0f);
        } else {
            sound.insert(sound.begin() + long(from), gap, 0.0f);
            sound.resize(sound.size() - gap);
        }
    }
    return sound;
}

// White noise as loud as `like`.
std::vector<float> noiseLike(const std::vector<float>& like)
{
    double energy = 0;
    for (float s : like)
        energy += double(s) * s;
    std::mt19937 random(7);
    std::normal_distribution<float> normal(0.0f, float(std::sqrt(energy / double(like.size()))));
    std::vector<float> noise(like.size());
    for (float& s : noise)
        s = normal(random);
    return noise;
}

std::vector<double> everySecondsFrom(double first, double step, double until)
{
    std::vector<double> at;
    for (double t = first; t < until; t += step)
        at.push_back(t);
    return at;
}

} // namespace

TEST(RecordingMatch, AFewGapsPassWhileSilenceNoiseAndTheWrongSoundFail)
{
    const DecodedAudio loop = tovrin_test::decodeMp3(tovrin_test::runDir() + "/sounds/jungleNoise.mp3");
    ASSERT_EQ(loop.rate, rate);
    ASSERT_EQ(size_t(loop.channels), channels);
    const std::vector<float> clean = played(loop, 13.373); // off the envelope's 10 ms steps
    std::vector<float> backwards = clean;
    std::reverse(backwards.begin(), backwards.end());
    // Six underruns in 30 s, as a recording at load 14 had them (its envelope r fell to 0.65).
    const std::vector<double> sixGaps = {2.3, 7.9, 11.2, 16.6, 21.05, 26.4};

    const struct {
        const char* what;
        std::vector<float> recording;
        std::string failure; // start of the reason; "" when it passes
    } cases[] = {
        {"the loop as played", clean, ""},
        {"the loop across its seam", played(loop, 25.0061), ""},
        {"six gaps of 0.2 s, the sound resuming after each", withGaps(clean, sixGaps, 0.2, false), ""},
        {"six gaps of 0.3 s, the sound skipped meanwhile", withGaps(clean, sixGaps, 0.3, true), ""},
        {"a gap of 2 s", withGaps(clean, {12.0}, 2.0, false), ""},
        {"silence", std::vector<float>(clean.size(), 0.0f), "the recording is silent"},
        {"white noise as loud as the loop", noiseLike(clean), "only "},
        {"the loop played backwards", backwards, "only "},
        {"the loop played backwards, six gaps", withGaps(backwards, sixGaps, 0.2, false), "only "},
        {"white noise, six gaps", withGaps(noiseLike(clean), sixGaps, 0.2, false), "only "},
        {"a player that stutters every 0.8 s", withGaps(clean, everySecondsFrom(0.5, 0.8, 30), 0.1, false),
         "only "},
        {"ten seconds of sound, then silence", withGaps(clean, {10.0}, 20.0, true), "only "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingMatch match(c.recording, int(channels), rate, loop);
        SCOPED_TRACE(match.summary());
        const std::string failure = match.failure();
        if (c.failure.empty())
            EXPECT_EQ(failure, "");
        else
            EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << failure;
    }
}
