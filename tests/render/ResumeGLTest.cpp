// A render stopped partway (Ctrl-C, SIGTERM, or killed outright) and run again with the same
// command: it goes on from its first missing frame, draws no frame twice and ends in the very
// video and frames one uninterrupted render gives; a changed option is refused instead of mixing
// two renders; the work folder is gone once the video is complete, whatever the video's codec
// (H.264, VP9 or ProRes pieces). Pieces of 4 frames (TOVRIN_RENDER_PIECE_FRAMES), so a 12-frame
// render is three pieces and a stop falls inside one.
#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

// 12 frames of 64 x 48 at 5 fps; the outputs follow.
std::vector<std::string> renderOf(const std::vector<std::string>& outputs)
{
    std::vector<std::string> arguments{"--from", "10", "--to", "12.4", "--fps", "5", "--size", "64x48"};
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    return arguments;
}

// The first number after `pattern`'s group in the run's output, or -1.
long long numberAfter(const std::string& output, const std::string& pattern)
{
    std::smatch found;
    return std::regex_search(output, found, std::regex(pattern)) ? std::stoll(found[1]) : -1;
}

// Every decoded frame (and sound packet) of `file` as ffmpeg's framemd5 lists them, without its header.
std::string decodedFrames(const std::string& file, const std::string& stream)
{
    const std::string command = "ffmpeg -v error -i '" + file + "' -map 0:" + stream + " -f framemd5 - | grep -v '^#'";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t got = 0;
    while (pipe != nullptr && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    if (pipe != nullptr)
        pclose(pipe);
    return output;
}

struct ResumeRow {
    const char* name;
    const char* video; // --out NAME<video> (with sound): ".mp4", ".mov", ".webm"; "" for none
    bool frames;      // --frames-dir NAME-frames
    int signal;
    bool graceful;    // the stop line says where it stopped; else the process is killed at once
};

void PrintTo(const ResumeRow& row, std::ostream* out)
{
    *out << row.name;
}

// The outputs of a render named `name` for `row`.
std::vector<std::string> outputsOf(const ResumeRow& row, const std::string& name)
{
    std::vector<std::string> outputs;
    if (*row.video != '\0')
        outputs.insert(outputs.end(), {"--out", name + row.video});
    if (row.frames)
        outputs.insert(outputs.end(), {"--frames-dir", name + "-frames"});
    return outputs;
}

class ResumeGLTest : public ::testing::TestWithParam<ResumeRow> {};

TEST_P(ResumeGLTest, GoesOnFromTheFirstMissingFrameToTheSameVideoAndFrames)
{
    const ResumeRow& row = GetParam();
    render_test::linkRunDirectory();
    setenv("TOVRIN_RENDER_PIECE_FRAMES", "4", 1);
    const std::string wholeVideo = std::string("whole") + (*row.video != '\0' ? row.video : ".mp4");
    const render_test::RunResult whole = render_test::runRender(renderOf({"--out", wholeVideo, "--frames-dir", "whole"}));
    ASSERT_EQ(whole.exitStatus, 0) << whole.errorOutput;

    render_test::RunSettings stop;
    stop.signalAfterFrames = 5;
    stop.signal = row.signal;
    const render_test::RunResult first = render_test::runRender(renderOf(outputsOf(row, "resumed")), stop);
    ASSERT_EQ(first.exitStatus, 128 + row.signal) << first.errorOutput;
    const render_test::RunResult second = render_test::runRender(renderOf(outputsOf(row, "resumed")));
    ASSERT_EQ(second.exitStatus, 0) << second.errorOutput;

    for (const render_test::RunResult* run : {&whole, &first, &second})
        EXPECT_EQ(run->errorOutput.find("Mesa: User error"), std::string::npos) << run->errorOutput;

    // Where the second run went on from, and how many frames each run drew.
    const long long resumedAt = numberAfter(second.errorOutput, R"(going on from frame (\d+) of 12:)");
    const long long drawnAgain = numberAfter(second.errorOutput, R"(tovrin-render: (\d+) frames of 64x48 in)");
    EXPECT_GE(resumedAt, 5) << "the frames reported done were not kept\n" << second.errorOutput;
    EXPECT_LT(resumedAt, 12) << first.errorOutput;
    EXPECT_EQ(drawnAgain, 12 - resumedAt) << second.errorOutput;
    if (row.graceful) {
        const long long drawn = numberAfter(first.errorOutput, R"(after (\d+) of 12 frames)");
        EXPECT_EQ(drawn, resumedAt) << "a frame was drawn twice or not at all\n" << first.errorOutput;
        EXPECT_NE(first.errorOutput.find("tovrin-render: stopped at frame " + std::to_string(drawn) +
                                         " of 12, the frames before it kept in "),
                  std::string::npos)
            << first.errorOutput;
        EXPECT_NE(first.errorOutput.find("; run the same command again to go on from there\n"), std::string::npos)
            << first.errorOutput;
    }

    if (*row.video != '\0') {
        const std::string resumed = std::string("resumed") + row.video;
        for (const char* stream : {"v", "a"}) {
            const std::string frames = decodedFrames(resumed, stream);
            EXPECT_FALSE(frames.empty()) << "stream " << stream;
            EXPECT_EQ(frames, decodedFrames(wholeVideo, stream)) << "stream " << stream;
        }
        EXPECT_EQ(render_test::probeValue(render_test::probeStreams(resumed).at(0), "nb_read_frames"), "12");
        EXPECT_FALSE(render_test::exists("." + resumed + ".parts")) << "the work folder is left";
    }
    if (row.frames) {
        EXPECT_EQ(render_test::namesStartingWith("resumed-frames", ""), render_test::namesStartingWith("whole", ""));
        for (const std::string& name : render_test::namesStartingWith("whole", ""))
            EXPECT_EQ(tovrin_test::readFile("resumed-frames/" + name), tovrin_test::readFile("whole/" + name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, ResumeGLTest,
                         ::testing::Values(ResumeRow{"VideoCtrlC", ".mp4", false, SIGINT, true},
                                           ResumeRow{"FramesTerminated", "", true, SIGTERM, true},
                                           ResumeRow{"BothKilled", ".mp4", true, SIGKILL, false},
                                           // VP9 pieces, each from a key frame; Opus over the whole.
                                           ResumeRow{"WebmCtrlC", ".webm", false, SIGINT, true},
                                           // ProRes pieces; PCM sound.
                                           ResumeRow{"MovCtrlC", ".mov", false, SIGINT, true}),
                         [](const ::testing::TestParamInfo<ResumeRow>& row) { return std::string(row.param.name); });

// A stopped render, then the same outputs asked for with one option changed: each is refused in one
// line naming the difference, before anything is drawn, and the stopped render still goes on.
TEST(ChangedOptionGLTest, IsRefusedAndTheStoppedRenderGoesOn)
{
    render_test::linkRunDirectory();
    setenv("TOVRIN_RENDER_PIECE_FRAMES", "4", 1);
    const std::vector<std::string> outputs{"--out", "v.mp4", "--frames-dir", "f"};
    render_test::RunSettings stop;
    stop.signalAfterFrames = 5;
    stop.signal = SIGINT;
    const render_test::RunResult stopped = render_test::runRender(renderOf(outputs), stop);
    ASSERT_EQ(stopped.exitStatus, 128 + SIGINT) << stopped.errorOutput;

    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } rows[] = {
        {{"--size", "80x60"}, R"(the work folder \.v\.mp4\.parts keeps the unfinished render of another command )"
                              R"(\(size 80x60 against 64x48 there\); run that command again to finish it, or )"
                              R"(remove \.v\.mp4\.parts to start this one)"},
        {{"--fps", "10"}, R"(\.v\.mp4\.parts keeps the unfinished render of another command \(fps 10 against 5 there\))"},
        {{"--from", "10.2"},
         R"(\.v\.mp4\.parts keeps the unfinished render of another command \(flight time 10\.199999999999999 to )"
         R"(12\.4 s against 10 to 12\.4 s there\))"},
        // The frames folder alone is tied to its render as well.
        {{"--out", "other.mp4", "--size", "80x60"},
         R"(the frames folder f holds the unfinished render of another command \(size 80x60 against 64x48 there\); )"
         R"(run that command again to finish it, or remove f/\.tovrin-render-frames to draw every frame of this one)"},
        // 16-bit frames after 8-bit ones would make one folder of two kinds of PNG.
        {{"--out", "other.mp4", "--frames-depth", "16"},
         R"(the frames folder f holds the unfinished render of another command \(encoder png16 against png there\))"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> arguments = renderOf(outputs);
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const render_test::RunResult refused = render_test::runRender(arguments);
        EXPECT_EQ(refused.exitStatus, 2) << refused.errorOutput;
        EXPECT_TRUE(std::regex_search(refused.errorOutput, std::regex("^tovrin-render: [^\n]*" + row.line + "[^\n]*\n$")))
            << refused.errorOutput;
    }
    EXPECT_FALSE(render_test::exists("other.mp4"));

    const render_test::RunResult resumed = render_test::runRender(renderOf(outputs));
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.errorOutput;
    EXPECT_NE(resumed.errorOutput.find("going on from frame"), std::string::npos) << resumed.errorOutput;
    EXPECT_EQ(render_test::probeValue(render_test::probeStreams("v.mp4").at(0), "nb_read_frames"), "12");
    EXPECT_EQ(render_test::namesStartingWith("f", "").size(), 12u) << "the frames folder keeps its label";
}

} // namespace
