// The flight curve: through every key at its time, velocity continuous across keys, and within
// each stretch a motion that never stops or turns back along the chord (no loops, no cusps),
// on key sets that trouble plain Catmull-Rom: close keys, a turn back, a hover, uneven times,
// and keys that ask for stops, eases and linear stretches.
#include "FlightCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

struct KeySet {
    const char* name;
    std::vector<double> times;
    std::vector<FlightPoint> points;
    std::vector<KeyTiming> timing = {};
};

constexpr KeyTiming plain{}, stop{true, KeyEase::Curve};
constexpr KeyTiming easeIn{false, KeyEase::EaseIn}, easeOut{false, KeyEase::EaseOut}, linear{false, KeyEase::Linear};

const KeySet keySets[] = {
    {"Even", {0, 2, 4, 6}, {{0, 5, 0}, {10, 6, 0}, {10, 7, 10}, {0, 5, 10}}},
    // Two keys 0.05 apart between far ones: the neighbours' slope would throw the curve far past them.
    {"CloseKeys", {0, 4, 4.5, 8}, {{0, 5, 0}, {20, 5, 0}, {20.05, 5, 0}, {40, 5, 10}}},
    {"TurnBack", {0, 3, 6}, {{0, 5, 0}, {10, 5, 1}, {0, 5, 2}}},
    {"Hover", {0, 2, 5, 7}, {{0, 5, 0}, {5, 5, 5}, {5, 5, 5}, {10, 5, 0}}},
    {"UnevenTimes", {0, 0.2, 9, 9.5, 20}, {{0, 3, 0}, {1, 3, 1}, {12, 8, 3}, {12.5, 8, 3.5}, {-5, 2, 20}}},
    // A linear stretch fixes fast velocities at keys whose other stretch is short: the free ends must give way.
    {"LinearBesideShort", {0, 1, 1.3, 2.3, 3}, {{0, 5, 0}, {10, 5, 0}, {10.5, 5, 0.2}, {20, 5, 0}, {21, 5, 1}},
     {plain, linear, plain, linear, plain}},
    {"StopsAndEases", {0, 2, 4, 6, 8}, {{0, 5, 0}, {10, 6, 0}, {10, 7, 10}, {0, 5, 10}, {-4, 5, 4}},
     {easeIn, stop, easeOut, plain, plain}},
};

void PrintTo(const KeySet& set, std::ostream* out)
{
    *out << set.name;
}

class FlightCurveTest : public ::testing::TestWithParam<KeySet> {};

TEST_P(FlightCurveTest, PassesThroughEveryKeyAtItsTime)
{
    const KeySet& set = GetParam();
    const FlightCurve curve(set.times, set.points, set.timing);
    for (size_t k = 0; k < set.times.size(); ++k) {
        const FlightPoint p = curve.at(set.times[k]);
        // Float precision of the camera's position at these sizes.
        EXPECT_NEAR(p.x, set.points[k].x, 1e-6) << "key " << k;
        EXPECT_NEAR(p.y, set.points[k].y, 1e-6) << "key " << k;
        EXPECT_NEAR(p.z, set.points[k].z, 1e-6) << "key " << k;
    }
}

TEST_P(FlightCurveTest, VelocityIsContinuousAcrossKeys)
{
    const KeySet& set = GetParam();
    const FlightCurve curve(set.times, set.points, set.timing);
    // First differences just before and just after each inner key: a corner in the path (a jump
    // in velocity of 1 unit/s) would part them by 1; the curve's own bend by about step * acceleration.
    const double step = 1e-6;
    for (size_t k = 1; k + 1 < set.times.size(); ++k) {
        const double t = set.times[k];
        const FlightPoint before = (curve.at(t) - curve.at(t - step)) * (1.0 / step);
        const FlightPoint after = (curve.at(t + step) - curve.at(t)) * (1.0 / step);
        EXPECT_LT(length(after - before), 1e-3) << "key " << k;
        EXPECT_LT(length(curve.velocityAt(t) - after), 1e-3) << "key " << k;
    }
}

TEST_P(FlightCurveTest, NeverTurnsBackWithinAStretch)
{
    const KeySet& set = GetParam();
    const FlightCurve curve(set.times, set.points, set.timing);
    for (size_t k = 0; k + 1 < set.times.size(); ++k) {
        const FlightPoint chord = set.points[k + 1] - set.points[k];
        for (int i = 1; i < 200; ++i) {
            const double t = set.times[k] + (set.times[k + 1] - set.times[k]) * i / 200.0;
            if (length(chord) == 0.0) {
                // Keys at one place: the eye stays there.
                EXPECT_LT(length(curve.at(t) - set.points[k]), 1e-12) << "stretch " << k << " at " << t;
                continue;
            }
            // Moving forwards along the chord everywhere inside (at rest at most on a stopped key): no loop, no cusp, no overshoot past the key.
            EXPECT_GT(dot(curve.velocityAt(t), chord), 0.0) << "stretch " << k << " at " << t;
            const double along = dot(curve.at(t) - set.points[k], chord) / dot(chord, chord);
            EXPECT_GE(along, 0.0) << "stretch " << k << " at " << t;
            EXPECT_LE(along, 1.0) << "stretch " << k << " at " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KeySets, FlightCurveTest, ::testing::ValuesIn(keySets),
                         [](const ::testing::TestParamInfo<KeySet>& set) { return std::string(set.param.name); });

TEST(FlightCurve, EvenKeysKeepTheirCatmullRomSpeed)
{
    // Nothing to limit on a straight line at one speed: the curve moves at that speed throughout.
    const FlightCurve curve({0, 1, 2, 3}, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}});
    EXPECT_TRUE(curve.limitedKeys().empty());
    EXPECT_NEAR(curve.velocityAt(1.5).x, 2.0, 1e-12);
    // The last key is where the flight comes to rest.
    EXPECT_NEAR(length(curve.velocityAt(3.0)), 0.0, 1e-12);
}

// What the keys' timing asks of the velocities at the keys: a row a timing, on four even keys
// along a bend (a stop, eases and a linear stretch wherever they fall).
struct TimingRow {
    const char* name;
    std::vector<KeyTiming> timing;
    std::vector<int> atRest;  // keys where the velocity must be zero
    int linearStretch;        // the stretch flown at one velocity, or -1
};

const TimingRow timingRows[] = {
    {"HoldAtAnInnerKey", {plain, stop, plain, plain}, {1, 3}, -1},
    {"EaseIn", {plain, easeIn, plain, plain}, {1, 3}, -1},
    {"EaseOut", {plain, easeOut, plain, plain}, {2, 3}, -1},
    {"EaseBoth", {plain, KeyTiming{false, KeyEase::EaseBoth}, plain, plain}, {1, 2, 3}, -1},
    {"EaseInFromTheFirstKey", {easeIn, plain, plain, plain}, {0, 3}, -1},
    {"Linear", {plain, linear, plain, plain}, {3}, 1},
    {"LinearIntoTheLastKey", {plain, plain, linear, plain}, {}, 2},
};

class KeyTimingTest : public ::testing::TestWithParam<TimingRow> {};

TEST_P(KeyTimingTest, StopsWhereAskedAndNowhereElse)
{
    const std::vector<double> times{0, 2, 4, 6};
    const std::vector<FlightPoint> points{{0, 5, 0}, {10, 6, 0}, {10, 7, 10}, {0, 5, 12}};
    const FlightCurve curve(times, points, GetParam().timing);
    const std::vector<int>& atRest = GetParam().atRest;
    for (int k = 0; k < 4; ++k) {
        const bool rests = std::find(atRest.begin(), atRest.end(), k) != atRest.end();
        const double speed = length(curve.velocityAt(times[k]));
        if (rests) {
            EXPECT_LT(speed, 1e-12) << "key " << k;
        } else {
            EXPECT_GT(speed, 0.5) << "key " << k;
        }
    }
    // Between keys the eye keeps moving.
    for (double t = 0.05; t < 6.0; t += 0.1)
        EXPECT_GT(length(curve.velocityAt(t)), 0.05) << "at " << t;
    const int linearStretch = GetParam().linearStretch;
    if (linearStretch >= 0) {
        const FlightPoint chordVelocity = (points[linearStretch + 1] - points[linearStretch]) * 0.5;
        for (double s = 0.0; s <= 1.0; s += 0.125) {
            const double t = times[linearStretch] + 2.0 * s;
            EXPECT_LT(length(curve.velocityAt(t) - chordVelocity), 1e-9) << "at " << t;
            EXPECT_LT(length(curve.at(t) - (points[linearStretch] + chordVelocity * (2.0 * s))), 1e-9) << "at " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Timings, KeyTimingTest, ::testing::ValuesIn(timingRows),
                         [](const ::testing::TestParamInfo<TimingRow>& row) { return std::string(row.param.name); });

TEST(FlightCurve, TwoLinearStretchesMeetAtACorner)
{
    // The one place the velocity may jump without a stop: each stretch keeps its own chord's.
    const FlightCurve curve({0, 1, 3}, {{0, 0, 0}, {2, 0, 0}, {2, 0, 4}}, {linear, linear, plain});
    EXPECT_LT(length(curve.velocityAt(0.999999) - FlightPoint{2, 0, 0}), 1e-9);
    EXPECT_LT(length(curve.velocityAt(1.000001) - FlightPoint{0, 0, 2}), 1e-9);
}

} // namespace
