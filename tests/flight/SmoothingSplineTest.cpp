// The smoothing spline that fits recordings: whatever its stiffness it keeps a straight line,
// with none it passes through every value, stiffer it misses more and bends less, and it tends
// to the least-squares line.
#include "SmoothingSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Uneven times, as a slow machine records them.
const std::vector<double> times{0.0, 0.9, 2.1, 2.8, 4.0, 5.2, 5.9, 7.1};

TEST(SmoothingSpline, KeepsAStraightLineAtAnyStiffness)
{
    std::vector<double> line;
    for (double t : times)
        line.push_back(3.0 - 1.5 * t);
    for (double stiffness : {0.0, 1e-3, 1.0, 1e3, 1e9}) {
        const SmoothingSpline spline(times, line, stiffness);
        for (double t = -1.0; t <= 8.0; t += 0.05)
            ASSERT_NEAR(spline.at(t), 3.0 - 1.5 * t, 1e-6) << "stiffness " << stiffness << " at " << t;
    }
}

TEST(SmoothingSpline, StiffnessTradesMissesForBending)
{
    std::vector<double> zigzag;
    for (size_t k = 0; k < times.size(); ++k)
        zigzag.push_back(k % 2 == 0 ? 1.0 : -1.0);
    double previousMiss = -1.0, previousBend = 1e300;
    for (double stiffness : {0.0, 0.01, 0.1, 1.0, 10.0, 1e6}) {
        const SmoothingSpline spline(times, zigzag, stiffness);
        double miss = 0.0, bend = 0.0;
        for (size_t k = 0; k < times.size(); ++k)
            miss = std::max(miss, std::fabs(spline.at(times[k]) - zigzag[k]));
        // The second difference over 0.01 s, its largest along the fit.
        for (double t = 0.01; t < 7.1; t += 0.01)
            bend = std::max(bend, std::fabs(spline.at(t + 0.01) - 2 * spline.at(t) + spline.at(t - 0.01)) / 1e-4);
        if (stiffness == 0.0) {
            EXPECT_LT(miss, 1e-12);
        }
        EXPECT_GT(miss, previousMiss) << "stiffness " << stiffness;
        EXPECT_LT(bend, previousBend) << "stiffness " << stiffness;
        previousMiss = miss;
        previousBend = bend;
    }
    // Very stiff: the least-squares line through the zig-zag, near its mean of 0.
    const SmoothingSpline stiff(times, zigzag, 1e9);
    for (double t : times)
        EXPECT_NEAR(stiff.at(t), 0.0, 0.35) << "at " << t;
}

TEST(SmoothingSpline, TwoValuesAreALine)
{
    const SmoothingSpline spline({1.0, 3.0}, {2.0, 6.0}, 5.0);
    EXPECT_DOUBLE_EQ(spline.at(2.0), 4.0);
    EXPECT_DOUBLE_EQ(spline.at(4.0), 8.0);
}

} // namespace
