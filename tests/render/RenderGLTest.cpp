// tovrin-render end to end with the real encoder and decoder: a short render without a display
// (ffprobe), first frames against the program's own drawn here through the same SteppedReplay (also
// of a broken flight rendered up to its bad line), and Ctrl-C / SIGTERM partway through.
#include "ProgramFrames.h"
#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using render_test::probeValue;

namespace {

// Lines of the run's standard error that report GL errors (MESA_DEBUG=1 is set for the run).
int glErrorLines(const std::string& errorOutput)
{
    int count = 0;
    for (size_t at = errorOutput.find("Mesa: User error"); at != std::string::npos;
         at = errorOutput.find("Mesa: User error", at + 1))
        ++count;
    return count;
}

// 2 s at 5 fps, 320 x 240, with sound, on the renderer's own Xvfb.
TEST(RenderGLTest, ShortRenderWithoutADisplayIsAnH264AacMp4)
{
    render_test::linkRunDirectory();
    render_test::RunSettings settings;
    settings.withoutDisplay = true;
    const render_test::RunResult run =
        render_test::runRender({"--from", "10", "--to", "12", "--fps", "5", "--size", "320x240", "--out", "short.mp4"},
                               settings);
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(glErrorLines(run.errorOutput), 0) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("tovrin-render: wrote short.mp4 (H.264 and AAC)\n"), std::string::npos)
        << run.errorOutput;
    EXPECT_EQ(render_test::namesStartingWith(".", "short.mp4"), std::vector<std::string>{"short.mp4"})
        << "a temporary file is left";

    const std::vector<std::string> streams = render_test::probeStreams("short.mp4");
    ASSERT_EQ(streams.size(), 2u) << "streams of short.mp4";
    const std::string& video = streams[0];
    EXPECT_EQ(probeValue(video, "codec_type"), "video");
    EXPECT_EQ(probeValue(video, "codec_name"), "h264");
    EXPECT_EQ(probeValue(video, "pix_fmt"), "yuv420p");
    EXPECT_EQ(probeValue(video, "width"), "320");
    EXPECT_EQ(probeValue(video, "height"), "240");
    EXPECT_EQ(probeValue(video, "nb_read_frames"), "10");
    EXPECT_NEAR(std::atof(probeValue(video, "duration").c_str()), 2.0, 1e-3);
    const std::string& audio = streams[1];
    EXPECT_EQ(probeValue(audio, "codec_type"), "audio");
    EXPECT_EQ(probeValue(audio, "codec_name"), "aac");
    // AAC frames are 1024 samples: the sound ends within one of them of the picture.
    EXPECT_NEAR(std::atof(probeValue(audio, "duration").c_str()), 2.0, 1024.0 / 44100.0);
}

// The name says what the file holds: a .mkv is Matroska with the same streams as the MP4.
TEST(RenderGLTest, MkvNameMakesAMatroskaFile)
{
    render_test::linkRunDirectory();
    const render_test::RunResult run =
        render_test::runRender({"--from", "10", "--to", "12", "--fps", "5", "--size", "320x240", "--out", "short.mkv"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("tovrin-render: wrote short.mkv (H.264 and AAC)\n"), std::string::npos)
        << run.errorOutput;
    const std::string container = render_test::probeContainer("short.mkv");
    EXPECT_EQ(probeValue(container, "format_name"), "matroska,webm");
    // The sound's last AAC frame (1024 samples) may reach past the picture.
    EXPECT_NEAR(std::atof(probeValue(container, "duration").c_str()), 2.0 + 0.5 * 1024.0 / 44100.0, 0.5 * 1024.0 / 44100.0 + 1e-3);
    const std::vector<std::string> streams = render_test::probeStreams("short.mkv");
    ASSERT_EQ(streams.size(), 2u) << "streams of short.mkv";
    EXPECT_EQ(probeValue(streams[0], "codec_name"), "h264");
    EXPECT_EQ(probeValue(streams[0], "pix_fmt"), "yuv420p");
    EXPECT_EQ(probeValue(streams[0], "nb_read_frames"), "10");
    EXPECT_EQ(probeValue(streams[1], "codec_name"), "aac");
}

// The encoded first frame against the frame the program draws at that flight time. PNG frames
// are lossless and must equal it bit for bit. The video loses detail to yuv420p (half-size
// chroma on grass and rock) and to the encoder (crf 18): the right frame decodes at about 37 dB
// here, the next one (0.2 s later) at about 23.5, so 32 dB leaves 5 dB for another encoder build.
TEST(RenderGLTest, FirstFrameIsTheProgramsFrameOfThatFlightTime)
{
    const double boundDb = 32.0;
    render_test::linkRunDirectory();
    const render_test::RunResult run = render_test::runRender({"--from", "30", "--to", "30.4", "--fps", "5", "--size",
                                                               "320x240", "--no-audio", "--out", "first.mp4",
                                                               "--frames-dir", "frames"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(glErrorLines(run.errorOutput), 0) << run.errorOutput;
    const std::vector<std::string> streams = render_test::probeStreams("first.mp4");
    ASSERT_EQ(streams.size(), 1u) << "--no-audio leaves only the picture";
    EXPECT_EQ(probeValue(streams[0], "nb_read_frames"), "2");

    const std::vector<unsigned char> encoded = render_test::decodeFirstFrame("first.mp4", 320, 240);
    const std::vector<unsigned char> png = render_test::decodeFirstFrame("frames/frame_000000.png", 320, 240);

    const std::vector<std::vector<unsigned char>> drawn = render_test::programFrames(320, 240, {30.0, 30.2});
    const std::vector<unsigned char>& programFrame = drawn[0];
    const std::vector<unsigned char>& nextFrame = drawn[1];

    EXPECT_TRUE(png == programFrame) << "the PNG frame differs from the program's frame at 30 s";
    const double sameFrameDb = render_test::psnr(encoded, programFrame);
    const double nextFrameDb = render_test::psnr(encoded, nextFrame);
    std::printf("first frame of the video against the program's: %.2f dB, against the next frame: %.2f dB\n",
                sameFrameDb, nextFrameDb);
    EXPECT_GE(sameFrameDb, boundDb);
    EXPECT_LT(nextFrameDb, boundDb) << "the bound does not tell neighbouring frames apart";
}

// A flight broken after 2 s (a sample missing its yaw and pitch), rendered with --stop-at-bad-line:
// the frames before the bad line are the program's frames of the whole flight, and the program's
// log.txt in the working directory stays as it was (the renderer logs to render_log.txt).
TEST(RenderGLTest, BrokenFlightRendersUpToItsBadLineAndLeavesTheProgramsLog)
{
    render_test::linkRunDirectory();
    std::string flight;
    std::istringstream whole(tovrin_test::readFile("camera.txt"));
    std::string line;
    for (int kept = 0; kept < 121 && std::getline(whole, line); ++kept)
        flight += line + "\n"; // 0 to 2 s
    flight += "2.016667 12.5 4.2 50\n";
    while (std::getline(whole, line))
        flight += line + "\n";
    tovrin_test::writeFile("broken.txt", flight);
    tovrin_test::writeFile("log.txt", "the program's log\n");

    const render_test::RunResult run = render_test::runRender(
        {"--flight", "broken.txt", "--stop-at-bad-line", "--fps", "2", "--size", "64x48", "--frames-dir", "frames"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(glErrorLines(run.errorOutput), 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("tovrin-render: line 122 of broken.txt: 4 numbers where a sample has six (time, x, "
                                   "y, z, yaw, pitch); rendering the flight up to 2 s, before it\n"),
              0u)
        << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("tovrin-render: wrote 4 frames into frames\n"), std::string::npos) << run.errorOutput;
    EXPECT_FALSE(render_test::exists("frames/frame_000004.png"));
    EXPECT_EQ(tovrin_test::readFile("log.txt"), "the program's log\n");
    EXPECT_TRUE(render_test::exists("render_log.txt"));

    const std::vector<unsigned char> programFrame = render_test::programFrames(64, 48, {1.5})[0];
    EXPECT_TRUE(render_test::decodeFirstFrame("frames/frame_000003.png", 64, 48) == programFrame)
        << "the last frame before the bad line differs from the program's frame at 1.5 s";
}

struct StopRow {
    const char* name;
    int signal;
    std::string message; // how the stop line names the signal; "" for a signal that ends the run at once
};


// Test listings show the row's name.
void PrintTo(const StopRow& row, std::ostream* out)
{
    *out << row.name;
}

class StopSignalGLTest : public ::testing::TestWithParam<StopRow> {};

// A signal after two frames: the render stops after the frame it is drawing (or, for a crash, at
// once), and no file is left under the asked name or any temporary one.
TEST_P(StopSignalGLTest, StopsAfterTheCurrentFrameAndLeavesNoFile)
{
    render_test::linkRunDirectory();
    render_test::RunSettings settings;
    settings.signalAfterFrames = 2;
    settings.signal = GetParam().signal;
    const render_test::RunResult run = render_test::runRender(
        {"--from", "0", "--to", "4", "--fps", "5", "--size", "320x240", "--out", "stopped.mp4"}, settings);

    EXPECT_EQ(run.exitStatus, 128 + GetParam().signal) << run.errorOutput;
    EXPECT_EQ(render_test::namesStartingWith(".", "stopped.mp4"), std::vector<std::string>());
    if (GetParam().message.empty())
        return;
    const std::regex stopLine("tovrin-render: stopped by " + GetParam().message +
                              R"( after \d+ of 20 frames; removed the unfinished stopped\.mp4\.[a-z0-9]{6}\.partial, )"
                              R"(stopped\.mp4 was not written\n)");
    EXPECT_TRUE(std::regex_search(run.errorOutput, stopLine)) << run.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalGLTest,
                         ::testing::Values(StopRow{"Interrupt", SIGINT, R"(Ctrl-C \(SIGINT\))"},
                                           StopRow{"Terminate", SIGTERM, "SIGTERM"},
                                           StopRow{"HangUp", SIGHUP, "SIGHUP"},
                                           StopRow{"Crash", SIGSEGV, ""},
                                           StopRow{"Abort", SIGABRT, ""}),
                         [](const ::testing::TestParamInfo<StopRow>& row) { return std::string(row.param.name); });

} // namespace
