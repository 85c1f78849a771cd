// FrameRate: the rates --fps and a segment's label take, kept as exact fractions, and the frame
// times, frame counts and sound lengths that come from them without drift.
#include "FrameRate.h"
#include "Soundtrack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FrameRateTest, ReadsWholeRatesNamedRatesAndFractions)
{
    const struct {
        const char* text;
        bool good;
        FrameRate rate;
        const char* written; // text() of the rate read
    } rows[] = {
        {"30", true, {30, 1}, "30"},
        {"3e1", true, {30, 1}, "30"},  // the one number rule
        {"1000", true, {1000, 1}, "1000"},
        {"29.97", true, {30000, 1001}, "30000/1001"},
        {"23.976", true, {24000, 1001}, "24000/1001"},
        {"59.94", true, {60000, 1001}, "60000/1001"},
        {"24000/1001", true, {24000, 1001}, "24000/1001"},
        {"25/1", true, {25, 1}, "25"},
        {"60/2", true, {30, 1}, "30"},  // reduced, so equal rates compare equal
        {"1/1", true, {1, 1}, "1"},
        {"0", false, {}, ""},
        {"1001", false, {}, ""},
        {"-1", false, {}, ""},
        {"29.5", false, {}, ""},
        {"29.970", false, {}, ""},  // a name is written as editors write it
        {"0/1", false, {}, ""},
        {"1/0", false, {}, ""},
        {"30000/0", false, {}, ""},
        {"1e9/1", false, {}, ""},
        {"30/1.5", false, {}, ""},
        {"1001/30000", false, {}, ""},  // below one frame a second
        {"2000000/1000000", false, {}, ""},  // terms beyond a million
        {"30/", false, {}, ""},
        {"/1", false, {}, ""},
        {"30/1/1", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const auto& row : rows) {
        FrameRate rate{7, 3};
        EXPECT_EQ(parseFrameRate(row.text, rate), row.good) << row.text;
        if (row.good) {
            EXPECT_EQ(rate, row.rate) << row.text;
            EXPECT_EQ(rate.text(), row.written) << row.text;
        }
    }
}

// Frame k sits at from + k * D / N however far into the render, and counts and sound lengths come
// from the same fraction: an hour at 29.97 is 107892 frames, not 107892.107... rounded up by sums.
TEST(FrameRateTest, FrameTimesCountsAndSoundFollowTheFraction)
{
    const FrameRate ntsc{30000, 1001};
    EXPECT_EQ(ntsc.timeOf(10.0, 0), 10.0);
    EXPECT_EQ(ntsc.timeOf(0.0, 30000), 1001.0);
    EXPECT_EQ(ntsc.timeOf(0.0, 999999), double(999999.0L * 1001.0L / 30000.0L));
    EXPECT_EQ(ntsc.framesIn(3600.0), 107892.0L);
    EXPECT_EQ(ntsc.framesIn(1001.0 / 30000.0 * 5), 5.0L);  // five frames' time holds five frames
    EXPECT_EQ(FrameRate({5, 1}).framesIn(2.0), 10.0L);
    EXPECT_EQ(ntsc.shown(), "29.97");
    EXPECT_EQ(FrameRate({24000, 1001}).shown(), "23.976");
    // 48 kHz sound: 1601.6 samples a frame, 48048000 over 30000 frames, none lost to rounding.
    EXPECT_EQ(soundtrackFramesBefore(30000, 48000, ntsc), 48048000);
    EXPECT_EQ(soundtrackFramesBefore(1, 48000, ntsc), 1601);
    EXPECT_EQ(soundtrackFramesBefore(5, 48000, ntsc), 8008);
}

} // namespace
