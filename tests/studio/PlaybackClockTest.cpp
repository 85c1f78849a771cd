// PlaybackClock: flight time from wall time, the keys' moves, and where it stops.
#include "PlaybackClock.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaybackClockTest, FollowsWallTimeTimesSpeedAndHoldsAtTheEnd)
{
    PlaybackClock clock(10.0);
    clock.advance(1.5);
    EXPECT_DOUBLE_EQ(clock.time, 1.5);
    clock.faster();
    clock.advance(1.0);  // a slow frame skips flight time
    EXPECT_DOUBLE_EQ(clock.time, 3.5);
    clock.togglePause();
    clock.advance(4.0);
    EXPECT_DOUBLE_EQ(clock.time, 3.5);
    clock.togglePause();
    clock.advance(100.0);
    EXPECT_DOUBLE_EQ(clock.time, 10.0);
    EXPECT_TRUE(clock.paused);
    // Space at the end plays from the start.
    clock.togglePause();
    EXPECT_DOUBLE_EQ(clock.time, 0.0);
    EXPECT_FALSE(clock.paused);
}

TEST(PlaybackClockTest, MovesByHandStayInsideTheFlight)
{
    struct Case {
        double from, step, expected;
    };
    for (const Case& c : {Case{5.0, 1.0, 6.0}, Case{5.0, -0.1, 4.9}, Case{0.5, -1.0, 0.0}, Case{9.95, 0.1, 10.0}}) {
        PlaybackClock clock(10.0);
        clock.seek(c.from);
        clock.step(c.step);
        EXPECT_DOUBLE_EQ(clock.time, c.expected) << c.from << " + " << c.step;
    }
    PlaybackClock clock(10.0);
    clock.seek(-3.0);
    EXPECT_DOUBLE_EQ(clock.time, 0.0);
    clock.seek(8.0);
    clock.setLength(6.0);  // an edited key file made the flight shorter
    EXPECT_DOUBLE_EQ(clock.time, 6.0);
    for (int i = 0; i < 10; ++i)
        clock.slower();
    EXPECT_DOUBLE_EQ(clock.speed, 1.0 / 16.0);
    for (int i = 0; i < 20; ++i)
        clock.faster();
    EXPECT_DOUBLE_EQ(clock.speed, 16.0);
}

} // namespace
