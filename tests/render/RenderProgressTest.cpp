// RenderProgress on standard error: plain lines only where a tenth of the frames is reached (each
// tenth once, however the total divides), and on a terminal one bar line redrawn in place.
#include "RenderProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Frames after which a plain line appears, for a render of `total` frames.
std::vector<int> framesWithALine(int total)
{
    RenderProgress progress(total, false);
    std::vector<int> frames;
    for (int done = 1; done <= total; ++done) {
        testing::internal::CaptureStderr();
        progress.frameDone(done);
        const std::string output = testing::internal::GetCapturedStderr();
        if (!output.empty())
            frames.push_back(done);
    }
    return frames;
}

TEST(RenderProgressTest, PlainLinesAtEveryTenthOfTheFrames)
{
    const struct {
        int total;
        std::vector<int> frames;
    } rows[] = {
        {20, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {25, {3, 5, 8, 10, 13, 15, 18, 20, 23, 25}},
        {4, {1, 2, 3, 4}},  // a frame that passes two tenths says so once
        {1, {1}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(framesWithALine(row.total), row.frames) << row.total << " frames";
}

TEST(RenderProgressTest, PlainLineSaysFramesPercentRateAndTimeLeft)
{
    RenderProgress progress(10, false);
    testing::internal::CaptureStderr();
    progress.frameDone(1);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.rfind("tovrin-render: 1 of 10 frames (10 %), ", 0), 0u) << line;
    EXPECT_NE(line.find(" s per frame, 0:00 left\n"), std::string::npos) << line;
}

// Frames are counted in 64 bits, through every figure of the line.
TEST(RenderProgressTest, CountsBeyond32Bits)
{
    RenderProgress progress(3000000000LL, false);
    testing::internal::CaptureStderr();
    progress.frameDone(300000000LL);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.rfind("tovrin-render: 300000000 of 3000000000 frames (10 %), ", 0), 0u) << line;
}

TEST(RenderProgressTest, OnATerminalOneBarRedrawnInPlace)
{
    RenderProgress progress(4, true);
    testing::internal::CaptureStderr();
    progress.frameDone(1);
    progress.frameDone(2);
    const std::string bars = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bars.find('\n'), std::string::npos) << bars;
    EXPECT_EQ(bars.find("\r[#######.......................] 1/4 frames, "), 0u) << bars;
    EXPECT_NE(bars.find("\r[###############...............] 2/4 frames, "), std::string::npos) << bars;
    testing::internal::CaptureStderr();
    progress.finish();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n");
}

} // namespace
