// tovrin-render --join on segments that do not make one render: one row per way a folder of
// segments can be wrong. Each gets one line, exit status 2, no output file and every segment left
// as it was. The segments are small MP4s made by the ffmpeg program with the label a segment
// render writes, so the table needs no display; a row of good segments shows that the fixture
// itself joins.
#include "RenderRun.h"
#include "SegmentLabel.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One segment file of a render of 20 frames from 30 s of flight on (to 32 s at 10 fps), labelled
// by the label's own writer.
struct Segment {
    int index;
    int count;
    int width = 64;
    int height = 48;
    int fps = 10;             // as the label says
    int streamFps = 0;        // as the stream plays, when not as the label says
    const char* codec = "libx264";
    bool labelledWithItsCodec = false; // the label names `codec` (else libx264, as a render's would)
};

// What a row does to one of its segment files after making it.
enum class Damage {
    none,
    cutInHalf,       // the file cut to half its size
    zeroedPackets,   // 100 bytes of its last packets zeroed: its index and first key frame still read
    fifo,            // a FIFO in its place, with no writer
};

struct JoinRow {
    const char* name;
    std::vector<Segment> segments;
    int damaged;            // index into `segments` of the file `damage` is done to, or -1
    Damage damage;
    std::string message;    // the whole of standard error
    std::string out = "out/video.mp4";
};

const int totalFrames = 20;

// The label's encoder word of the segment.
std::string labelEncoder(const Segment& segment)
{
    // What the ffmpeg command below encodes with.
    return std::string(segment.labelledWithItsCodec ? segment.codec : "libx264") + ",preset:superfast,crf:18";
}

// The segment's file, named as a render names a segment of its label's codec.
std::string segmentName(const Segment& segment)
{
    SegmentLabel label;
    label.index = segment.index;
    label.count = segment.count;
    label.encoder = labelEncoder(segment);
    return "segs/" + label.fileName();
}

// Encodes the segment's frames of a test picture with the label a segment render writes.
void makeSegment(const Segment& segment)
{
    const long long first = segment.index * totalFrames / segment.count;
    const long long end = (segment.index + 1) * totalFrames / segment.count;
    SegmentLabel label;
    label.index = segment.index;
    label.count = segment.count;
    label.first = first;
    label.end = end;
    label.total = totalFrames;
    label.flight = "0123456789abcdef";
    label.from = 30.0;
    const int rate = segment.streamFps > 0 ? segment.streamFps : segment.fps;
    // The label agrees with itself (its frames are those of from, to and fps) unless its fps is
    // no fps at all; the stream may still play at another rate.
    label.to = 30.0 + double(totalFrames) / (segment.fps > 0 ? segment.fps : rate);
    label.fps = FrameRate{segment.fps, 1};
    label.width = segment.width;
    label.height = segment.height;
    label.encoder = labelEncoder(segment);
    const std::string quietEncoder = std::string(segment.codec) == "libx265" ? " -x265-params log-level=error" : "";
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(segment.width) +
                                "x" + std::to_string(segment.height) + ":rate=" + std::to_string(rate) +
                                " -frames:v " + std::to_string(end - first) + " -c:v " + segment.codec +
                                " -preset superfast -crf 18 -pix_fmt yuv420p -g 20" + quietEncoder +
                                " -movflags +faststart -metadata comment='" + label.text() + "' " + segmentName(segment);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const Segment s0{0, 3}, s1{1, 3}, s2{2, 3};

// Does `damage` to the segment file at `path`.
void damageSegment(const std::string& path, Damage damage)
{
    if (damage == Damage::cutInHalf) {
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    } else if (damage == Damage::zeroedPackets) {
        // The packets follow the index (faststart) and end the file.
        std::string bytes = tovrin_test::readFile(path);
        ASSERT_GT(bytes.size() - 200, bytes.find("mdat"));
        bytes.replace(bytes.size() - 200, 100, std::string(100, '\0'));
        tovrin_test::writeFile(path, bytes);
    } else if (damage == Damage::fifo) {
        std::filesystem::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
}

// The bytes of every regular file in `folder`, by name.
std::map<std::string, std::string> folderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            contents[entry.path().string()] = tovrin_test::readFile(entry.path().string());
    return contents;
}

const JoinRow rows[] = {
    {"Good", {s0, s1, s2}, -1, Damage::none, ""},
    {"NoSegments", {}, -1, Damage::none,
     "tovrin-render: no segments in segs (segment_0000_of_0003.mp4, ... from tovrin-render --segment)\n"},
    {"SegmentMissing", {s0, s2}, -1, Damage::none, "tovrin-render: no segment in segs holds frames 6 to 12 of the 20 frames\n"},
    {"LastSegmentMissing", {s0, s1}, -1, Damage::none, "tovrin-render: no segment in segs holds frames 13 to 19 of the 20 frames\n"},
    {"OverlappingRanges", {s0, {0, 2}, {1, 2}}, -1, Damage::none,
     "tovrin-render: the segments segs/segment_0000_of_0003.mp4 and segs/segment_0000_of_0002.mp4 overlap "
     "(frames 0 to 5 and frames 0 to 9)\n"},
    {"DifferentSize", {s0, {1, 3, 80, 48}, s2}, -1, Damage::none,
     "tovrin-render: the segments segs/segment_0000_of_0003.mp4 and segs/segment_0001_of_0003.mp4 are not of one "
     "render: size 64x48 against 80x48\n"},
    {"DifferentFps", {s0, s1, {2, 3, 64, 48, 5}}, -1, Damage::none,
     "tovrin-render: the segments segs/segment_0000_of_0003.mp4 and segs/segment_0002_of_0003.mp4 are not of one "
     "render: fps 10 against 5\n"},
    {"TruncatedSegment", {s0, s1, s2}, 1, Damage::cutInHalf,
     "tovrin-render: the segment segs/segment_0001_of_0003.mp4 is cut short: a frame is incomplete\n"},
    // Packets that read in full but do not decode: a re-run used to keep such a segment as finished.
    {"DamagedPackets", {s0, s1, s2}, 1, Damage::zeroedPackets,
     "tovrin-render: the segment segs/segment_0001_of_0003.mp4 is damaged: its packet 5 (from 0, in file order) "
     "does not decode: Invalid data found when processing input\n"},
    {"FifoNamedLikeASegment", {s0, s1, s2}, 1, Damage::fifo,
     "tovrin-render: the segment segs/segment_0001_of_0003.mp4 is not a regular file\n"},
    {"NotH264", {s0, {1, 3, 64, 48, 10, 0, "libx265"}, s2}, -1, Damage::none,
     "tovrin-render: the segment segs/segment_0001_of_0003.mp4 is not H.264 (its video is hevc)\n"},
    // A segment of another codec cannot be copied into the same stream.
    {"OneOfAnotherCodec", {s0, {1, 3, 64, 48, 10, 0, "libvpx-vp9", true}, s2}, -1, Damage::none,
     "tovrin-render: the segments segs/segment_0000_of_0003.mp4 and segs/segment_0001_of_0003.webm are not of one "
     "render: encoder libx264,preset:superfast,crf:18 against libvpx-vp9,preset:superfast,crf:18\n"},
    {"LabelFpsNotTheStreams", {s0, {1, 3, 64, 48, 10, 12}, s2}, -1, Damage::none,
     "tovrin-render: the segment segs/segment_0001_of_0003.mp4 plays at 12 fps, its label says 10 fps\n"},
    {"LabelFpsZero", {s0, {1, 3, 64, 48, 0, 10}, s2}, -1, Damage::none,
     "tovrin-render: the segment segs/segment_0001_of_0003.mp4 has a broken label: fps=0 is not a rate from 1 "
     "to 1000: a whole number, 29.97, 23.976, 59.94 or N/D\n"},
    // The join copies the segments' H.264 packets: a format of another picture codec cannot take them.
    {"IntoWebm", {s0, s1, s2}, -1, Damage::none,
     "tovrin-render: --join copies the segments' H.264 video as it is, and a .webm holds VP9; join into .mp4 or "
     ".mkv, or render the segments for a .webm (--segment with --out NAME.webm)\n",
     "out/video.webm"},
    {"IntoMov", {s0, s1, s2}, -1, Damage::none,
     "tovrin-render: --join copies the segments' H.264 video as it is, and a .mov holds ProRes 422 HQ; join into "
     ".mp4 or .mkv, or render the segments for a .mov (--segment with --out NAME.mov)\n",
     "out/video.mov"},
    {"OutNamesAnInputSegment", {s0, s1, s2}, -1, Damage::none,
     "tovrin-render: --out segs/segment_0000_of_0003.mp4 names a segment of segs that the join reads; name "
     "another file\n",
     "segs/segment_0000_of_0003.mp4"},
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
    if (GetParam().damaged >= 0)
        damageSegment(segmentName(GetParam().segments[size_t(GetParam().damaged)]), GetParam().damage);
    const std::map<std::string, std::string> before = folderContents("segs");

    const render_test::RunResult run = render_test::runRender({"--join", "segs", "--out", GetParam().out});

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
    EXPECT_TRUE(folderContents("segs") == before) << "a segment was changed";
}

INSTANTIATE_TEST_SUITE_P(Rows, JoinBadInputTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<JoinRow>& row) { return std::string(row.param.name); });

} // namespace
