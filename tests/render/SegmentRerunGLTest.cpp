// A segment command run again, as a requeued or resubmitted array task runs it: a finished segment
// is kept, a damaged one is rendered anew, and the join then gives the video of a run that was
// never damaged. Real renders of 4 frames at 64 x 48 in 2 segments; videos are held together by
// their decoded frames (ffmpeg's framemd5), each frame being one fixed flight time.
#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a row does to the second segment's file before its command runs again.
enum class Damage {
    none,
    truncated,    // cut to half its size
    flippedBytes, // 64 bytes in the middle of the file inverted
};

struct RerunRow {
    const char* name;
    Damage damage;
    bool renderedAgain;
};

void PrintTo(const RerunRow& row, std::ostream* out)
{
    *out << row.name;
}

const std::vector<std::string> stretch{"--from", "30", "--to", "30.8", "--fps", "5", "--size", "64x48"};
const std::string second = "segs/segment_0001_of_0002.mp4";

std::vector<std::string> segmentCommand(int index)
{
    std::vector<std::string> arguments = stretch;
    for (const std::string& word : {std::string("--segments-dir"), std::string("segs"), std::string("--segment"),
                                    std::to_string(index) + "/2"})
        arguments.push_back(word);
    return arguments;
}

// The video frames of `file` decoded, one line a frame: its time, size and checksum.
std::vector<std::string> frameChecksums(const std::string& file)
{
    std::istringstream lines(render_test::commandOutput("ffmpeg -v error -i '" + file + "' -map 0:v -f framemd5 -"));
    std::vector<std::string> frames;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            frames.push_back(line);
    return frames;
}

void damage(const std::string& path, Damage how)
{
    if (how == Damage::truncated) {
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    } else if (how == Damage::flippedBytes) {
        std::string bytes = tovrin_test::readFile(path);
        ASSERT_GT(bytes.size(), 256u);
        for (size_t at = bytes.size() / 2; at < bytes.size() / 2 + 64; ++at)
            bytes[at] = char(~bytes[at]);
        tovrin_test::writeFile(path, bytes);
    }
}

class SegmentRerunGLTest : public ::testing::TestWithParam<RerunRow> {};

TEST_P(SegmentRerunGLTest, KeepsAFinishedSegmentAndRendersADamagedOneAnew)
{
    render_test::linkRunDirectory();
    for (int index : {0, 1}) {
        const render_test::RunResult run = render_test::runRender(segmentCommand(index));
        ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    }
    const std::vector<std::string> undamagedFrames = frameChecksums(second);
    ASSERT_EQ(undamagedFrames.size(), 2u);
    const render_test::RunResult firstJoin = render_test::runRender({"--join", "segs", "--out", "undamaged.mp4"});
    ASSERT_EQ(firstJoin.exitStatus, 0) << firstJoin.errorOutput;

    damage(second, GetParam().damage);
    const render_test::RunResult rerun = render_test::runRender(segmentCommand(1));
    EXPECT_EQ(rerun.exitStatus, 0) << rerun.errorOutput;
    const bool kept = rerun.errorOutput.find("; not rendered again") != std::string::npos;
    EXPECT_EQ(kept, !GetParam().renderedAgain) << rerun.errorOutput;
    EXPECT_EQ(frameChecksums(second), undamagedFrames);

    const render_test::RunResult join = render_test::runRender({"--join", "segs", "--out", "joined.mp4"});
    ASSERT_EQ(join.exitStatus, 0) << join.errorOutput;
    const std::vector<std::string> undamagedJoin = frameChecksums("undamaged.mp4");
    EXPECT_EQ(undamagedJoin.size(), 4u);
    EXPECT_EQ(frameChecksums("joined.mp4"), undamagedJoin);
    EXPECT_EQ(render_test::namesStartingWith("segs", ""),
              (std::vector<std::string>{"segment_0000_of_0002.mp4", "segment_0001_of_0002.mp4"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, SegmentRerunGLTest,
                         ::testing::Values(RerunRow{"Finished", Damage::none, false},
                                           RerunRow{"Truncated", Damage::truncated, true},
                                           RerunRow{"BytesFlippedInTheMiddle", Damage::flippedBytes, true}),
                         [](const ::testing::TestParamInfo<RerunRow>& row) { return std::string(row.param.name); });

} // namespace
