// The flight curve: through every key at its time, velocity continuous across keys, and within
// each stretch a motion that never stops or turns back along the chord (no loops, no cusps),
// on key sets that trouble plain Catmull-Rom: close keys, a turn back, a hover, uneven times.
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
};

const KeySet keySets[] = {
    {"Even", {0, 2, 4, 6}, {{0, 5, 0}, {10, 6, 0}, {10, 7, 10}, {0, 5, 10}}},
    // Two keys 0.05 apart between far ones: the neighbours' slope would throw the curve far past them.
    {"CloseKeys", {0, 4, 4.5, 8}, {{0, 5, 0}, {20, 5, 0}, {20.05, 5, 0}, {40, 5, 10}}},
    {"TurnBack", {0, 3, 6}, {{0, 5, 0}, {10, 5, 1}, {0, 5, 2}}},
    {"Hover", {0, 2, 5, 7}, {{0, 5, 0}, {5, 5, 5}, {5, 5, 5}, {10, 5, 0}}},
    {"UnevenTimes", {0, 0.2, 9, 9.5, 20}, {{0, 3, 0}, {1, 3, 1}, {12, 8, 3}, {12.5, 8, 3.5}, {-5, 2, 20}}},
};

void PrintTo(const KeySet& set, std::ostream* out)
{
    *out << set.name;
}

class FlightCurveTest : public ::testing::TestWithParam<KeySet> {};

TEST_P(FlightCurveTest, PassesThroughEveryKeyAtItsTime)
{
    const KeySet& set = GetParam();
    const FlightCurve curve(set.times, set.points);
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
    const FlightCurve curve(set.times, set.points);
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
    const FlightCurve curve(set.times, set.points);
    for (size_t k = 0; k + 1 < set.times.size(); ++k) {
        const FlightPoint chord = set.points[k + 1] - set.points[k];
        for (int i = 1; i < 200; ++i) {
            const double t = set.times[k] + (set.times[k + 1] - set.times[k]) * i / 200.0;
            if (length(chord) == 0.0) {
                // Keys at one place: the eye stays there.
                EXPECT_LT(length(curve.at(t) - set.points[k]), 1e-12) << "stretch " << k << " at " << t;
                continue;
            }
            // Moving forwards along the chord everywhere inside: no loop, no cusp, no overshoot past the key.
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

} // namespace
