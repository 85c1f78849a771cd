// The storyboard without a display: which flight times it draws, where the keys are numbered,
// how the sheet is laid out, and every mistake in its options refused in one line, exit status
// 2, with nothing written, before a display is opened.
#include "RenderRun.h"
#include "Storyboard.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(Storyboard, TimesFromTheStartEveryStepUpToTheEnd)
{
    const struct {
        double from, to, every;
        std::vector<double> times;
    } rows[] = {
        {0, 90, 30, {0, 30, 60, 90}},
        {0, 1, 0.1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},  // 1.0 not lost to 0.1's rounding
        {10, 25, 10, {10, 20}},
        {5, 5, 3, {5}},
    };
    for (const auto& row : rows) {
        const std::vector<double> times = Storyboard::times(row.from, row.to, row.every);
        ASSERT_EQ(times.size(), row.times.size()) << row.from << " to " << row.to << " every " << row.every;
        for (size_t k = 0; k < times.size(); ++k)
            EXPECT_NEAR(times[k], row.times[k], 1e-9);
    }
    // A step far too small is cut short just past the most a sheet holds, not run to the end.
    EXPECT_EQ(Storyboard::times(0, 1e9, 1e-3).size(), size_t(Storyboard::kMostFrames) + 1);
}

TEST(Storyboard, EachKeyIsNumberedUnderTheNearestFrame)
{
    // Frames every 10 s from 0 to 30; keys at 0, 4, 6, 27 and 60 (beyond the sheet).
    const std::vector<std::string> notes = keyNotes({0, 10, 20, 30}, {0, 4, 6, 27, 60});
    EXPECT_EQ(notes, (std::vector<std::string>{"keys 1, 2", "key 3", "", "key 4"}));
}

TEST(Storyboard, CellsFillRowsWithoutOverlapping)
{
    for (int count : {1, 2, 7, 19, 400}) {
        const Storyboard sheet(256, 192, count);
        for (int k = 0; k + 1 < count; ++k) {
            const bool sameRow = sheet.frameTop(k + 1) == sheet.frameTop(k);
            // Side by side in a row, or the next row starts below this cell's caption.
            if (sameRow) {
                EXPECT_GE(sheet.frameLeft(k + 1), sheet.frameLeft(k) + 256) << count << " frames, cell " << k;
            } else {
                EXPECT_EQ(sheet.frameLeft(k + 1), Storyboard::kGap) << count << " frames, cell " << k;
                EXPECT_GE(sheet.frameTop(k + 1), sheet.frameTop(k) + 192 + Storyboard::kCaption);
            }
        }
        const int last = count - 1;
        EXPECT_LE(sheet.frameLeft(last) + 256, sheet.sheetWidth());
        EXPECT_LE(sheet.frameTop(last) + 192 + Storyboard::kCaption, sheet.sheetHeight());
        // Near 16:10 once there are enough frames to choose.
        if (count >= 7) {
            const double aspect = double(sheet.sheetWidth()) / sheet.sheetHeight();
            EXPECT_GT(aspect, 1.0) << count << " frames";
            EXPECT_LT(aspect, 2.6) << count << " frames";
        }
    }
}

struct BadStoryboard {
    const char* name;
    std::vector<std::string> arguments;  // after --flight flight.txt
    std::string message;                 // the whole of standard error
};

const BadStoryboard rows[] = {
    {"NotAPng", {"--storyboard", "out/sheet.jpg"},
     "tovrin-render: --storyboard out/sheet.jpg: the storyboard is written as a PNG (FILE.png)\n"},
    {"WithAVideo", {"--storyboard", "out/sheet.png", "--out", "out/v.mp4"},
     "tovrin-render: --storyboard draws one sheet; it goes with neither --out, --frames-dir, --segment nor --join\n"},
    {"WithFrames", {"--storyboard", "out/sheet.png", "--frames-dir", "out/frames"},
     "tovrin-render: --storyboard draws one sheet; it goes with neither --out, --frames-dir, --segment nor --join\n"},
    {"EveryZero", {"--storyboard", "out/sheet.png", "--every", "0"},
     "tovrin-render: --every needs a number of seconds above 0, not 0\n"},
    {"EveryWithoutAStoryboard", {"--every", "5", "--out", "out/v.mp4"}, "tovrin-render: --every goes with --storyboard\n"},
    {"KeysWithoutAStoryboard", {"--keys", "keys.txt", "--out", "out/v.mp4"},
     "tovrin-render: --keys goes with --storyboard\n"},
    {"TooManyFrames", {"--storyboard", "out/sheet.png", "--every", "0.001"},
     "tovrin-render: --every 0.001 gives more than 400 frames; a larger --every, or --from and --to, make fewer\n"},
    {"KeysMissing", {"--storyboard", "out/sheet.png", "--keys", "none.txt"},
     "tovrin-render: none.txt: cannot read: No such file or directory\n"},
    {"KeysBroken", {"--storyboard", "out/sheet.png", "--keys", "keys.txt"},
     "tovrin-render: keys.txt: 1 key pose; a flight needs at least two\n"},
    {"SheetIsAFolder", {"--storyboard", "out/folder.png"}, "tovrin-render: cannot write out/folder.png: it is a folder\n"},
};

void PrintTo(const BadStoryboard& row, std::ostream* out)
{
    *out << row.message;
}

class BadStoryboardTest : public ::testing::TestWithParam<BadStoryboard> {};

TEST_P(BadStoryboardTest, OneLineExitStatusTwoAndNothingWritten)
{
    render_test::linkRunDirectory();
    tovrin_test::writeFile("flight.txt", "0 12.5 4 50 180 -3\n1 12.5 4 49 180 -3\n2 12.5 4 48 180 -3\n");
    tovrin_test::writeFile("keys.txt", "0 12.5 4 50 yaw 180 -3\n");
    std::filesystem::create_directories("out/folder.png");
    std::vector<std::string> arguments{"--flight", "flight.txt"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const render_test::RunResult run = render_test::runRender(arguments);

    EXPECT_EQ(run.errorOutput, GetParam().message);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(render_test::namesStartingWith("out", ""), std::vector<std::string>{"folder.png"});
    EXPECT_TRUE(std::filesystem::is_empty("out/folder.png"));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadStoryboardTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<BadStoryboard>& row) { return std::string(row.param.name); });

} // namespace
