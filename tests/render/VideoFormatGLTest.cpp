// tovrin-render's video formats end to end: each ending gives the codecs, pixel format, rate and
// length it promises (ffprobe), at whole and at NTSC rates; --crf and --bitrate reach the
// encoder; 16-bit PNG frames hold the program's picture; segments at 29.97 join into one video of
// their codec.
#include "ProgramFrames.h"
#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using render_test::probeValue;

namespace {

struct FormatRow {
    const char* name;
    std::vector<std::string> arguments; // after --from 10 --to 10.2 --size 64x48
    std::string out;
    const char* videoCodec;  // as ffprobe names them
    const char* profile;
    const char* pixelFormat;
    const char* rate;        // r_frame_rate
    const char* audioCodec;
    const char* sampleRate;
    int frames;              // whole frames in 0.2 s at the rate
    double frameSeconds;     // D / N
    const char* encoderNote; // what the encoder writes into the file about its settings, or ""
};

void PrintTo(const FormatRow& row, std::ostream* out)
{
    *out << row.name;
}

class VideoFormatGLTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(VideoFormatGLTest, TheNameSaysWhatTheFileHolds)
{
    const FormatRow& row = GetParam();
    render_test::linkRunDirectory();
    std::vector<std::string> arguments{"--from", "10", "--to", "10.2", "--size", "64x48", "--out", row.out};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const render_test::RunResult run = render_test::runRender(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("Mesa: User error"), std::string::npos) << run.errorOutput;

    const std::vector<std::string> streams = render_test::probeStreams(row.out);
    ASSERT_EQ(streams.size(), 2u) << "streams of " << row.out;
    const std::string& video = streams[0];
    EXPECT_EQ(probeValue(video, "codec_name"), row.videoCodec);
    EXPECT_EQ(probeValue(video, "profile"), row.profile);
    EXPECT_EQ(probeValue(video, "pix_fmt"), row.pixelFormat);
    EXPECT_EQ(probeValue(video, "r_frame_rate"), row.rate);
    EXPECT_EQ(probeValue(video, "nb_read_frames"), std::to_string(row.frames));
    const double length = row.frames * row.frameSeconds;
    // Matroska keeps no length per stream; MP4 and MOV do, to the frame.
    if (probeValue(video, "duration") != "N/A") {
        EXPECT_NEAR(std::atof(probeValue(video, "duration").c_str()), length, 1e-3);
    }
    // The whole ends with the picture, or within the sound's last frame (AAC 1024 samples, Opus 20 ms).
    const std::string container = render_test::probeContainer(row.out);
    EXPECT_NEAR(std::atof(probeValue(container, "duration").c_str()), length + 0.0125, 0.0125 + 1e-3) << container;
    EXPECT_EQ(probeValue(streams[1], "codec_name"), row.audioCodec);
    EXPECT_EQ(probeValue(streams[1], "sample_rate"), row.sampleRate);
    if (*row.encoderNote != '\0') {
        EXPECT_NE(tovrin_test::readFile(row.out).find(row.encoderNote), std::string::npos)
            << row.out << " does not hold " << row.encoderNote;
    }
}

const double ntsc = 1001.0 / 30000.0;

INSTANTIATE_TEST_SUITE_P(
    Rows, VideoFormatGLTest,
    ::testing::Values(
        FormatRow{"Mp4AtNtsc", {"--fps", "29.97"}, "f.mp4", "h264", "High", "yuv420p", "30000/1001", "aac", "44100", 5,
                  ntsc, "crf=18.0"},
        FormatRow{"MkvAtAWholeFraction", {"--fps", "25/1"}, "f.mkv", "h264", "High", "yuv420p", "25/1", "aac", "44100",
                  5, 1.0 / 25.0, ""},
        FormatRow{"MovForEditing", {"--fps", "29.97"}, "f.mov", "prores", "HQ", "yuv422p10le", "30000/1001",
                  "pcm_s16le", "44100", 5, ntsc, ""},
        FormatRow{"WebmForBrowsers", {"--fps", "24000/1001"}, "f.webm", "vp9", "Profile 0", "yuv420p", "24000/1001",
                  "opus", "48000", 4, 1001.0 / 24000.0, ""},
        FormatRow{"Mp4WithACrf", {"--fps", "25", "--crf", "30"}, "f.mp4", "h264", "High", "yuv420p", "25/1", "aac",
                  "44100", 5, 1.0 / 25.0, "crf=30.0"},
        FormatRow{"Mp4WithABitrate", {"--fps", "25", "--bitrate", "500k"}, "f.mp4", "h264", "High", "yuv420p", "25/1",
                  "aac", "44100", 5, 1.0 / 25.0, "bitrate=500"},
        FormatRow{"WebmWithAQuality", {"--fps", "25", "--quality", "40"}, "f.webm", "vp9", "Profile 0", "yuv420p",
                  "25/1", "opus", "48000", 5, 1.0 / 25.0, ""},
        FormatRow{"WebmWithABitrate", {"--fps", "25", "--bitrate", "300k"}, "f.webm", "vp9", "Profile 0", "yuv420p",
                  "25/1", "opus", "48000", 5, 1.0 / 25.0, ""}),
    [](const ::testing::TestParamInfo<FormatRow>& row) { return std::string(row.param.name); });

// --frames-depth 16: a 16-bit RGB PNG (IHDR: depth 16, colour type 2) that holds the program's
// picture of that flight time, each channel rounded to 8 bits.
TEST(DeepFramesGLTest, SixteenBitPngHoldsTheProgramsFrame)
{
    render_test::linkRunDirectory();
    const render_test::RunResult run = render_test::runRender({"--from", "30", "--to", "30.2", "--fps", "5", "--size",
                                                               "64x48", "--frames-dir", "frames", "--frames-depth", "16"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("Mesa: User error"), std::string::npos) << run.errorOutput;
    const std::string png = tovrin_test::readFile("frames/frame_000000.png");
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(int(png[24]), 16) << "bits a channel";
    EXPECT_EQ(int(png[25]), 2) << "colour type (RGB)";
    const std::vector<unsigned short> deep = render_test::decodeFirstFrame16("frames/frame_000000.png", 64, 48);

    const std::vector<unsigned char> programFrame = render_test::programFrames(64, 48, {30.0})[0];
    ASSERT_EQ(deep.size(), programFrame.size());
    size_t differing = 0;
    for (size_t i = 0; i < deep.size(); ++i)
        differing += (unsigned(deep[i]) * 255u + 32767u) / 65535u != programFrame[i];
    EXPECT_EQ(differing, 0u) << "channels of the 16-bit frame that are not the program's";
}

struct SegmentJoinRow {
    const char* name;
    const char* out;        // the joined video, given to the segments too: its ending chooses their codec
    const char* segment;    // the file segment 0 of 2 is written as
    const char* videoCodec; // as ffprobe names them
    const char* audioCodec;
};

void PrintTo(const SegmentJoinRow& row, std::ostream* out)
{
    *out << row.name;
}

class NtscSegmentsGLTest : public ::testing::TestWithParam<SegmentJoinRow> {};

// Two segments at 29.97 and their join: one video of the segments' codec at exactly 30000/1001
// with every frame at its time and the sound over the whole.
TEST_P(NtscSegmentsGLTest, JoinIntoOneVideoAtTheExactRate)
{
    const SegmentJoinRow& row = GetParam();
    render_test::linkRunDirectory();
    const std::vector<std::string> render{"--from", "10", "--to", "10.2", "--fps", "29.97", "--size", "64x48",
                                          "--segments-dir", "segs", "--out", row.out, "--segment"};
    for (const char* segment : {"0/2", "1/2"}) {
        std::vector<std::string> arguments = render;
        arguments.push_back(segment);
        const render_test::RunResult run = render_test::runRender(arguments);
        ASSERT_EQ(run.exitStatus, 0) << segment << ": " << run.errorOutput;
        EXPECT_EQ(run.errorOutput.find("Mesa: User error"), std::string::npos) << run.errorOutput;
    }
    EXPECT_TRUE(render_test::exists(std::string("segs/") + row.segment));
    EXPECT_FALSE(render_test::exists(row.out)) << "a segment wrote the joined video's name";
    const render_test::RunResult join = render_test::runRender({"--join", "segs", "--out", row.out});
    ASSERT_EQ(join.exitStatus, 0) << join.errorOutput;
    EXPECT_NE(join.errorOutput.find("tovrin-render: joined 2 segments of segs: 5 frames of 64x48 at 29.97 fps\n"),
              std::string::npos)
        << join.errorOutput;
    const std::vector<std::string> streams = render_test::probeStreams(row.out);
    ASSERT_EQ(streams.size(), 2u) << join.errorOutput;
    EXPECT_EQ(probeValue(streams[0], "codec_name"), row.videoCodec);
    EXPECT_EQ(probeValue(streams[0], "r_frame_rate"), "30000/1001");
    EXPECT_EQ(probeValue(streams[0], "nb_read_frames"), "5");
    // Matroska keeps no length per stream; the whole then ends within the sound's last frame.
    const std::string duration = probeValue(streams[0], "duration");
    const std::string length =
        duration != "N/A" ? duration : probeValue(render_test::probeContainer(row.out), "duration");
    EXPECT_NEAR(std::atof(length.c_str()), 5 * ntsc, duration != "N/A" ? 1e-3 : 0.025);
    EXPECT_EQ(probeValue(streams[1], "codec_name"), row.audioCodec);
}

INSTANTIATE_TEST_SUITE_P(Rows, NtscSegmentsGLTest,
                         ::testing::Values(
                             SegmentJoinRow{"Mp4", "joined.mp4", "segment_0000_of_0002.mp4", "h264", "aac"},
                             SegmentJoinRow{"Webm", "joined.webm", "segment_0000_of_0002.webm", "vp9", "opus"}),
                         [](const ::testing::TestParamInfo<SegmentJoinRow>& row) { return std::string(row.param.name); });

} // namespace
