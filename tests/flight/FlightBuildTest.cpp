// Key poses to samples: key views shown at key times in either form, yaw the short way round,
// pitch inside the camera's range, constant-speed re-timing, the clearance lift and its report,
// and the thinning of a recording.
#include "FlightBuilder.h"
#include "RecordingThinner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

FlightKey lookAt(double time, FlightPoint eye, FlightPoint target)
{
    FlightKey key;
    key.time = time;
    key.eye = eye;
    key.looksAt = true;
    key.target = target;
    return key;
}

FlightKey angles(double time, FlightPoint eye, double yaw, double pitch)
{
    FlightKey key;
    key.time = time;
    key.eye = eye;
    key.yaw = yaw;
    key.pitch = pitch;
    return key;
}

// The sample at `time` (which must be one of the sample times).
const FlightSample& sampleAt(const std::vector<FlightSample>& samples, double time)
{
    return *std::min_element(samples.begin(), samples.end(), [time](const FlightSample& a, const FlightSample& b) {
        return std::fabs(a.time - time) < std::fabs(b.time - time);
    });
}

double yawStep(double a, double b)
{
    const double step = std::fabs(a - b);
    return std::min(step, 360.0 - step);
}

TEST(FlightBuilder, ShowsEachKeyPoseAtItsTime)
{
    const std::vector<FlightKey> keys{angles(0, {12.5, 4, 40}, 180, -5), lookAt(1.5, {14, 3, 30}, {12.5, 1.5, 12.5}),
                                      angles(4, {20, 6, 20}, 270, 10)};
    const std::vector<FlightSample> samples = buildFlight(keys, FlightSettings{}, nullptr, nullptr);
    ASSERT_EQ(samples.size(), 401u);
    const double lookYaw = std::atan2(12.5 - 14.0, 12.5 - 30.0) * 180.0 / 3.14159265 + 360.0;
    const double lookPitch = std::atan2(1.5 - 3.0, std::hypot(12.5 - 14.0, 12.5 - 30.0)) * 180.0 / 3.14159265;
    const double yaws[] = {180, lookYaw, 270}, pitches[] = {-5, lookPitch, 10};
    for (size_t k = 0; k < keys.size(); ++k) {
        const FlightSample& s = sampleAt(samples, keys[k].time);
        EXPECT_EQ(s.time, keys[k].time);
        EXPECT_EQ(s.x, float(keys[k].eye.x));
        EXPECT_EQ(s.y, float(keys[k].eye.y));
        EXPECT_EQ(s.z, float(keys[k].eye.z));
        EXPECT_NEAR(s.yaw, yaws[k], 1e-9) << "key " << k;
        EXPECT_NEAR(s.pitch, pitches[k], 1e-9) << "key " << k;
    }
}

TEST(FlightBuilder, TurnsTheShortWayRound)
{
    // 350 -> 10 -> 30 -> 350: across north both ways, never through 180.
    const std::vector<FlightKey> keys{angles(0, {0, 5, 0}, 350, 0), angles(2, {1, 5, 0}, 10, 0),
                                      angles(4, {2, 5, 0}, 30, 0), angles(6, {3, 5, 0}, 350, 0)};
    const std::vector<FlightSample> samples = buildFlight(keys, FlightSettings{}, nullptr, nullptr);
    for (size_t k = 0; k < samples.size(); ++k) {
        ASSERT_GE(samples[k].yaw, 0.0);
        ASSERT_LT(samples[k].yaw, 360.0);
        ASSERT_TRUE(samples[k].yaw >= 340.0 || samples[k].yaw <= 40.0) << samples[k].yaw << " at " << samples[k].time;
        // At most 40 degrees in 2 s between keys: no sample turns more than 0.4 degrees (40 per second).
        if (k > 0) {
            ASSERT_LT(yawStep(samples[k].yaw, samples[k - 1].yaw), 0.4) << "at " << samples[k].time;
        }
    }
}

TEST(FlightBuilder, KeepsPitchInTheCameraRange)
{
    const std::vector<FlightKey> keys{angles(0, {0, 5, 0}, 0, 89.5), angles(1, {0, 5, 1}, 0, -89.5),
                                      angles(2, {0, 5, 2}, 0, 89.5), angles(2.5, {0, 5, 3}, 0, 89.4)};
    for (const FlightSample& s : buildFlight(keys, FlightSettings{}, nullptr, nullptr)) {
        ASSERT_LE(s.pitch, kPitchLimit) << "at " << s.time;
        ASSERT_GE(s.pitch, -kPitchLimit) << "at " << s.time;
    }
}

TEST(FlightBuilder, ConstantSpeedEvensOutTheSteps)
{
    // 1 unit in the first 4 s, 30 units in the next 1 s.
    const std::vector<FlightKey> keys{angles(0, {0, 5, 0}, 90, 0), angles(4, {1, 5, 0}, 90, 0),
                                      angles(5, {31, 5, 0}, 90, 0)};
    FlightSettings settings;
    settings.rate = 50;
    settings.constantSpeed = true;
    const std::vector<FlightSample> samples = buildFlight(keys, settings, nullptr, nullptr);
    ASSERT_EQ(samples.size(), 251u);
    const double mean = (samples.back().x - samples.front().x) / (samples.size() - 1);
    for (size_t k = 1; k < samples.size(); ++k)
        ASSERT_NEAR(samples[k].x - samples[k - 1].x, mean, 0.01 * mean) << "at " << samples[k].time;
    EXPECT_EQ(samples.back().x, 31.0f);
}

TEST(FlightBuilder, AHoldKeepsThePoseAndMovesTheLaterKeys)
{
    // Key 2 holds 1.5 s: the flight lasts 5.5 s, key 3 comes at 5.5 instead of 4.
    std::vector<FlightKey> keys{angles(0, {0, 5, 0}, 90, 0), lookAt(2, {6, 5, 1}, {12, 3, 12}),
                                angles(4, {12, 6, 0}, 180, -10)};
    keys[1].hold = 1.5;
    FlightReport report;
    const std::vector<FlightSample> samples = buildFlight(keys, FlightSettings{}, nullptr, &report);
    ASSERT_EQ(samples.size(), 551u);
    EXPECT_EQ(report.arrivals, (std::vector<double>{0, 2, 5.5}));
    const FlightSample& held = sampleAt(samples, 2.0);
    for (const FlightSample& s : samples) {
        if (s.time < 2.0 - 1e-9 || s.time > 3.5 + 1e-9)
            continue;
        ASSERT_EQ(s.x, held.x) << "at " << s.time;
        ASSERT_EQ(s.y, held.y) << "at " << s.time;
        ASSERT_EQ(s.z, held.z) << "at " << s.time;
        ASSERT_EQ(s.yaw, held.yaw) << "at " << s.time;
        ASSERT_EQ(s.pitch, held.pitch) << "at " << s.time;
    }
    EXPECT_EQ(held.x, 6.0f);
    const FlightSample& last = samples.back();
    EXPECT_EQ(last.time, 5.5);
    EXPECT_EQ(last.x, 12.0f);
    EXPECT_NEAR(last.yaw, 180.0, 1e-9);
    // Leaving the hold, the camera starts from rest: the first step is tiny, the speed grows.
    const FlightSample& after = sampleAt(samples, 3.51);
    EXPECT_LT(std::hypot(after.x - held.x, after.z - held.z), 0.01);
    EXPECT_GT(after.x, held.x);
}

TEST(FlightBuilder, SpeedOnlyJumpsBetweenTwoLinearStretches)
{
    // Every kind of timing in one flight: steps between samples 0.01 s apart change little,
    // but for the corner between the two linear stretches at key 5 (3.2 units a second before
    // it, 4.5 after).
    std::vector<FlightKey> keys{angles(0, {0, 5, 0}, 90, 0),   angles(3, {8, 6, 2}, 90, 0),
                                angles(6, {14, 5, 9}, 0, 0),   angles(9, {10, 6, 16}, 300, 0),
                                angles(11, {4, 5, 18}, 270, 0), angles(13, {0, 5, 10}, 200, 0),
                                angles(16, {3, 4, 5}, 180, 0)};
    keys[1].hold = 1.0;
    keys[1].ease = KeyEase::EaseOut;
    keys[2].ease = KeyEase::EaseIn;
    keys[3].ease = KeyEase::Linear;
    keys[4].ease = KeyEase::Linear;
    FlightReport report;
    const std::vector<FlightSample> samples = buildFlight(keys, FlightSettings{}, nullptr, &report);
    const double corner = report.arrivals[4];
    double largestJump = 0.0;
    for (size_t k = 2; k < samples.size(); ++k) {
        const auto step = [&](size_t i) {
            return std::sqrt(double(samples[i].x - samples[i - 1].x) * (samples[i].x - samples[i - 1].x) +
                             double(samples[i].y - samples[i - 1].y) * (samples[i].y - samples[i - 1].y) +
                             double(samples[i].z - samples[i - 1].z) * (samples[i].z - samples[i - 1].z));
        };
        const double jump = std::fabs(step(k) - step(k - 1)) / 0.01;  // units per second
        if (std::fabs(samples[k - 1].time - corner) < 1e-6) {
            EXPECT_GT(jump, 1.0) << "the corner at " << corner;
        } else {
            largestJump = std::max(largestJump, jump);
        }
    }
    // A speed of a few units a second changing smoothly moves by well under 0.1 per 0.01 s.
    EXPECT_LT(largestJump, 0.1);
}

TEST(FlightBuilder, AtConstantSpeedAHoldStaysOnItsKey)
{
    // Re-timed to one speed the eye reaches key 2 after 1 of 31 units, at 5/31 s: the hold
    // starts there, on the key's pose, not at the key's written time of 4 s.
    std::vector<FlightKey> keys{angles(0, {0, 5, 0}, 90, 0), angles(4, {1, 5, 0}, 90, 0),
                                angles(5, {31, 5, 0}, 90, 0)};
    keys[1].hold = 1.0;
    FlightSettings settings;
    settings.constantSpeed = true;
    FlightReport report;
    const std::vector<FlightSample> samples = buildFlight(keys, settings, nullptr, &report);
    ASSERT_EQ(samples.size(), 601u);
    EXPECT_NEAR(report.arrivals[1], 5.0 / 31.0, 1e-3);
    EXPECT_NEAR(report.arrivals[2], 6.0, 1e-9);
    for (const FlightSample& s : samples) {
        if (s.time > report.arrivals[1] && s.time < report.arrivals[1] + 1.0) {
            ASSERT_NEAR(s.x, 1.0, 1e-4) << "at " << s.time;
        }
    }
    EXPECT_EQ(samples.back().x, 31.0f);
}

TEST(FlightBuilder, LiftsOverAHillAndSaysWhere)
{
    // A round hill 3 high at (10, 10) on a plain at y 0.5; the keys fly through it at y 2.5.
    const GroundClearance clearance([](float x, float z) {
        const float d2 = (x - 10.0f) * (x - 10.0f) + (z - 10.0f) * (z - 10.0f);
        return 0.5f + 2.5f * std::exp(-d2 / 4.0f);
    });
    const std::vector<FlightKey> keys{angles(0, {0, 2.5, 10}, 90, 0), angles(10, {20, 2.5, 10}, 90, 0)};
    FlightReport report;
    const std::vector<FlightSample> samples = buildFlight(keys, FlightSettings{}, &clearance, &report);
    for (const FlightSample& s : samples)
        ASSERT_GE(s.y - clearance.surfaceNear(s.x, s.z), GroundClearance::kClearance) << "at " << s.time;
    ASSERT_EQ(report.lifts.size(), 1u);
    const LiftStretch& lift = report.lifts[0];
    // Greatest over the hill's top (x 10), by what it takes to clear it: 3 + 0.4 - 2.5.
    EXPECT_NEAR(lift.x, 10.0, 0.3);
    EXPECT_NEAR(lift.z, 10.0, 1e-9);
    EXPECT_NEAR(lift.most, 0.9, 0.05);
    EXPECT_NEAR(sampleAt(samples, lift.mostTime).y, 2.5 + lift.most, 1e-6);
    // The stretch covers the hill's flanks and ends where the eye is clear again.
    const double startX = sampleAt(samples, lift.from).x, endX = sampleAt(samples, lift.to).x;
    EXPECT_GT(startX, 4.0);
    EXPECT_LT(startX, 8.0);
    EXPECT_GT(endX, 12.0);
    EXPECT_LT(endX, 16.0);
    // Outside the stretch the eye is where its curve puts it.
    for (const FlightSample& s : samples) {
        if (s.time < lift.from || s.time > lift.to) {
            ASSERT_EQ(s.y, 2.5f) << "at " << s.time << " s";
        }
    }
}

TEST(FlightBuilder, RefusesAnEyeUnderTheGround)
{
    const GroundClearance clearance([](float, float) { return 1.0f; });
    std::vector<FlightKey> keys{angles(0, {0, 1.2, 0}, 0, 0), angles(1, {0, 0.9, 1}, 0, 0)};
    keys[1].line = 7;
    std::string error;
    EXPECT_FALSE(keysAboveSurface("keys.txt", keys, clearance, error));
    EXPECT_EQ(error, "keys.txt:7: the eye (y 0.9) is under the ground there (y 1)");
}

struct Thinning {
    const char* name;
    double rate;                 // recorded poses a second, for 3.1 s
    std::vector<double> kept;    // times kept with a gap of 0.5 s
};

class RecordingThinnerTest : public ::testing::TestWithParam<Thinning> {};

TEST_P(RecordingThinnerTest, KeepsOnePoseEveryGap)
{
    std::vector<FlightKey> recorded;
    for (int k = 0; k * (1.0 / GetParam().rate) <= 3.1 + 1e-9; ++k)
        recorded.push_back(angles(k / GetParam().rate, {k * 0.1, 5, 0}, 90, 0));
    std::vector<double> kept;
    for (const FlightKey& key : thinRecording(recorded, 0.5))
        kept.push_back(key.time);
    ASSERT_EQ(kept.size(), GetParam().kept.size());
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_NEAR(kept[k], GetParam().kept[k], 1e-9);
    // On a straight line at one speed the curve through the kept poses meets the dropped ones,
    // except in the last stretch, where the curve comes to rest on the last pose that the
    // recording passed at speed: up to 0.148 of that stretch's length (0.18 for "Fast").
    double at = 0.0;
    EXPECT_LT(farthestFromCurve(recorded, thinRecording(recorded, 0.5), at), 0.19);
}

INSTANTIATE_TEST_SUITE_P(Rates, RecordingThinnerTest,
                         ::testing::Values(Thinning{"Fast", 20, {0, 0.5, 1, 1.5, 2, 2.5, 3.1}},
                                           Thinning{"Slow", 1, {0, 1, 2, 3}},
                                           Thinning{"Uneven", 1 / 0.7, {0, 0.7, 1.4, 2.1, 2.8}}),
                         [](const ::testing::TestParamInfo<Thinning>& row) { return std::string(row.param.name); });

} // namespace
