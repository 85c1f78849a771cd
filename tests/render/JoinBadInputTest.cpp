// tovrin-render --join on segments that do not make one render: one row per way a folder of
// segments can be wrong. Each gets one line, exit status 2 and no output file. The segments are
// small H.264 MP4s made by the ffmpeg program with the label a segment render writes, so the
// table needs no display; a row of good segments shows that the fixture itself joins.
#include "RenderRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One segment file of a render of 20 frames, 30 to 32 s of flight.
struct Segment {
    int index;
    int count;
    int width = 64;
    int height = 48;
    int fps = 10;
};

struct JoinRow {
    const char* name;
    std::vector<Segment> segments;
    int truncated;          // index into `segments` of a file cut to half its size, or -1
    std::string message;    // the whole of standard error
};

const int totalFrames = 20;

std::string segmentName(const Segment& segment)
{
    char name[48];
    std::snprintf(name, sizeof name, "segs/segment_%04d_of_%04d.mp4", segment.index, segment.count);
    return name;
}

// Encodes the segment's frames of a test picture with the label a segment render writes.
void makeSegment(const Segment& segment)
{
    const long long first = segment.index * totalFrames / segment.count;
    const long long end = (segment.index + 1) * totalFrames / segment.count;
    const std::string label = "tovrin-render-segment=" + std::to_string(segment.index) + "/" +
                              std::to_string(segment.count) + " frames=" + std::to_string(first) + "-" +
                              std::to_string(end) + "/" + std::to_string(totalFrames) +
                              " flight=0123456789abcdef from=30 to=32 fps=" + std::to_string(segment.fps) +
                              " size=" + std::to_string(segment.width) + "x" + std::to_string(segment.height) +
                              " encoder=libx264,preset:superfast,crf:18";
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(segment.width) +
                                "x" + std::to_string(segment.height) + ":rate=" + std::to_string(segment.fps) +
                                " -frames:v " + std::to_string(end - first) +
                                " -c:v libx264 -preset superfast -crf 18 -pix_fmt yuv420p -g 20 -movflags +faststart -metadata comment='" +
                                label + "' " + segmentName(segment);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const Segment s0{0, 3}, s1{1, 3}, s2{2, 3};

const JoinRow rows[] = {
    {"Good", {s0, s1, s2}, -1, ""},
    {"NoSegments", {}, -1,
     "tovrin-render: no segments in segs (segment_0000_of_0003.mp4, ... from tovrin-render --segment)\n"},
    {"SegmentMissing", {s0, s2}, -1, "tovrin-render: no segment in segs holds frames 6 to 12 of the 20 frames\n"},
    {"LastSegmentMissing", {s0, s1}, -1, "tovrin-render: no segment in segs holds frames 13 to 19 of the 20 frames\n"},
    {"OverlappingRanges", {s0, {0, 2}, {1, 2}}, -1,
     "tovrin-render: the segments segs/segment_0000_of_0003.mp4 and segs/segment_0000_of_0002.mp4 overlap "
     "(frames 0 to 5 and frames 0 to 9)\n"},
    {"DifferentSize", {s0, {1, 3, 80, 48}, s2}, -1,
     "tovrin-render: the segments segs/segment_0000_of_0003.mp4 and segs/segment_0001_of_0003.mp4 are not of one "
     "render: size 64x48 against 80x48\n"},
    {"DifferentFps", {s0, s1, {2, 3, 64, 48, 5}}, -1,
     "tovrin-render: the segments segs/segment_0000_of_0003.mp4 and segs/segment_0002_of_0003.mp4 are not of one "
     "render: fps 10 against 5\n"},
    {"TruncatedSegment", {s0, s1, s2}, 1,
     "tovrin-render: the segment segs/segment_0001_of_0003.mp4 is cut short: a frame is incomplete\n"},
};

void PrintTo(const JoinRow& row, std::ostream* out)
{
    *out << row.name;
}

class JoinBadInputTest : public ::testing::TestWithParam<JoinRow> {};

TEST_P(JoinBadInputTest, OneLineExitStatusTwoAndNoFile)
{
    render_test::linkRunDirectory();
    std::filesystem::create_directory("segs");
    std::filesystem::create_directory("out");
    for (const Segment& segment : GetParam().segments)
        makeSegment(segment);
    if (GetParam().truncated >= 0) {
        const std::string cut = segmentName(GetParam().segments[size_t(GetParam().truncated)]);
        std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    }

    const render_test::RunResult run = render_test::runRender({"--join", "segs", "--out", "out/video.mp4"});

    if (GetParam().message.empty()) {
        EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
        const std::vector<std::string> streams = render_test::probeStreams("out/video.mp4");
        ASSERT_EQ(streams.size(), 2u) << run.errorOutput;
        EXPECT_EQ(render_test::probeValue(streams[0], "nb_read_frames"), "20");
        // 20 frames at 10 fps: each frame keeps its time in the joined file.
        EXPECT_EQ(render_test::probeValue(streams[0], "duration"), "2.000000");
        return;
    }
    EXPECT_EQ(run.errorOutput, GetParam().message);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_TRUE(std::filesystem::is_empty("out"));
}

INSTANTIATE_TEST_SUITE_P(Rows, JoinBadInputTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<JoinRow>& row) { return std::string(row.param.name); });

} // namespace
