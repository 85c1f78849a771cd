// The paired run's figures: Student's t interval of a mean and the PSNR of two frames, on cases
// worked out by hand.
#include "PairedStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct IntervalCase {
    const char* name;
    std::vector<double> samples;
    double mean, low, high;
};

TEST(PairedStatisticsTest, MeanAndInterval)
{
    // 1..5: standard deviation sqrt(2.5), standard error sqrt(0.5), t(4) = 2.776.
    const double half = 2.776 * std::sqrt(0.5);
    const IntervalCase cases[] = {
        {"five samples", {1, 2, 3, 4, 5}, 3.0, 3.0 - half, 3.0 + half},
        {"two samples: t(1) = 12.706", {-1, 1}, 0.0, -12.706, 12.706},
        {"equal samples: no spread", {7, 7, 7}, 7.0, 7.0, 7.0},
        {"one sample: no interval", {4}, 4.0, 4.0, 4.0},
        {"none", {}, 0.0, 0.0, 0.0},
    };
    for (const IntervalCase& c : cases) {
        const MeanInterval result = meanWithInterval(c.samples);
        EXPECT_EQ(result.count, int(c.samples.size())) << c.name;
        EXPECT_NEAR(result.mean, c.mean, 1e-9) << c.name;
        EXPECT_NEAR(result.low, c.low, 1e-3) << c.name;
        EXPECT_NEAR(result.high, c.high, 1e-3) << c.name;
    }
}

TEST(PairedStatisticsTest, StudentTFallsTowardsTheNormal)
{
    EXPECT_NEAR(studentT975(0), 12.706, 1e-9); // fewer than one degree counts as one
    EXPECT_NEAR(studentT975(30), 2.042, 1e-9);
    EXPECT_NEAR(studentT975(40), 2.021, 0.005);
    EXPECT_NEAR(studentT975(120), 1.980, 0.005);
}

TEST(PairedStatisticsTest, Psnr)
{
    const std::vector<unsigned char> black(3, 0);
    EXPECT_TRUE(std::isinf(imagePsnr(black, black)));
    // One channel of three off by 255: mean square 255^2 / 3, so 10 log10(3) dB.
    EXPECT_NEAR(imagePsnr(black, {255, 0, 0}), 10.0 * std::log10(3.0), 1e-9);
    // Every channel off by 1: 20 log10(255) dB.
    EXPECT_NEAR(imagePsnr(black, {1, 1, 1}), 20.0 * std::log10(255.0), 1e-9);
    EXPECT_TRUE(std::isnan(imagePsnr(black, {0, 0})));
    EXPECT_TRUE(std::isnan(imagePsnr({}, {})));
}

} // namespace
