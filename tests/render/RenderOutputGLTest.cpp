// tovrin-render's outputs when the world gets in the way: a disk that fills up mid-render, the
// display that goes away or never comes, and two renders to one name or in one folder. None may report success for a file that
// is not complete on disk, and none may leave a file under a name the user did not ask for.
#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

// A tmpfs of `kilobytes` mounted on "disk" in the working directory for the test's lifetime.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        std::filesystem::create_directory("disk");
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (mount("tmpfs", "disk", "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted = true;
        else
            reason = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted)
            umount2("disk", MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted = false;
    std::string reason; // why the mount failed
};

struct FullDiskRow {
    const char* name;
    std::vector<std::string> arguments;  // after the common ones (6 frames of 320 x 240)
    int kilobytes;                       // the disk's size: room for two frames or less
    std::string line;                    // the failure line, as a regular expression
    std::string folder;                  // where the outputs go, checked for leftovers
};

// Test listings show the row's name.
void PrintTo(const FullDiskRow& row, std::ostream* out)
{
    *out << row.name;
}

class FullDiskGLTest : public ::testing::TestWithParam<FullDiskRow> {};

// The render stops at the first write that fails, says which file and frame in one line, exits 1
// and leaves neither a temporary file nor a success message.
TEST_P(FullDiskGLTest, StopsWithTheFileAndFrameAndLeavesNoPartialFile)
{
    render_test::linkRunDirectory();
    const SmallDisk disk(GetParam().kilobytes);
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.reason << "); the test needs root";
    std::filesystem::create_directories(GetParam().folder);
    std::vector<std::string> arguments{"--from", "10", "--to", "11.2", "--fps", "5", "--size", "320x240"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const render_test::RunResult run = render_test::runRender(arguments);

    EXPECT_EQ(run.exitStatus, 1) << run.errorOutput;
    EXPECT_TRUE(std::regex_search(run.errorOutput, std::regex("(^|\n)tovrin-render: " + GetParam().line + "\n")))
        << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("wrote"), std::string::npos) << run.errorOutput;
    for (const std::string& name : render_test::namesStartingWith(GetParam().folder, "")) {
        EXPECT_EQ(name.find(".partial"), std::string::npos) << name << " is left";
        EXPECT_GT(std::filesystem::file_size(GetParam().folder + "/" + name), 0u) << name << " is empty";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FullDiskGLTest,
    ::testing::Values(
        FullDiskRow{"Frames", {"--frames-dir", "disk/frames"}, 400, // a PNG frame takes about 145 KB
                    R"(cannot write disk/frames/frame_0000\d\d\.png: No space left on device \(frame \d+ of 6\))",
                    "disk/frames"},
        FullDiskRow{"Video", {"--out", "disk/video.mp4"}, 32, // the first two frames take about 38 KB
                    R"(cannot write disk/video\.mp4: No space left on device )"
                    R"(\((frame \d+ of 6|finishing after 6 frames)\))",
                    "disk"}),
    [](const ::testing::TestParamInfo<FullDiskRow>& row) { return std::string(row.param.name); });

// The renderer's own Xvfb gone mid-render: one line instead of Xlib's, nothing left. Killed alone,
// the display is the cause; stopped together with the renderer (scancel, a time limit: a scheduler
// signals every process of the job, the Xvfb often first), the stop is.
struct LostDisplayRow {
    const char* name;
    int signal;
    bool rendererToo;
    int exitStatus;
    const char* line; // before "; removed the unfinished ..."
};

class LostDisplayGLTest : public ::testing::TestWithParam<LostDisplayRow> {};

TEST_P(LostDisplayGLTest, RemovesTheUnfinishedVideoAndSaysWhy)
{
    render_test::linkRunDirectory();
    render_test::RunSettings settings;
    settings.withoutDisplay = true;
    settings.signalAfterFrames = 2;
    settings.signal = GetParam().signal;
    settings.signalTheDisplay = true;
    settings.signalTheRendererToo = GetParam().rendererToo;
    const render_test::RunResult run = render_test::runRender(
        {"--from", "0", "--to", "4", "--fps", "5", "--size", "320x240", "--out", "lost.mp4"}, settings);

    EXPECT_EQ(run.exitStatus, GetParam().exitStatus) << run.errorOutput;
    const std::regex lostLine(std::string("tovrin-render: ") + GetParam().line +
                              R"(; removed the unfinished lost\.mp4\.[a-z0-9]{6}\.partial, lost\.mp4 was not written\n)");
    EXPECT_TRUE(std::regex_search(run.errorOutput, lostLine)) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("lost the connection") != std::string::npos, !GetParam().rendererToo)
        << run.errorOutput;
    EXPECT_EQ(render_test::namesStartingWith(".", "lost.mp4"), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, LostDisplayGLTest,
    ::testing::Values(LostDisplayRow{"DisplayKilled", SIGKILL, false, 1, R"(lost the connection to the display :\d+)"},
                      LostDisplayRow{"JobStopped", SIGTERM, true, 128 + SIGTERM,
                                     R"(stopped by SIGTERM( after \d+ of 20 frames)?)"}),
    [](const ::testing::TestParamInfo<LostDisplayRow>& row) { return std::string(row.param.name); });

// Two renders to one --out at once: each writes its own temporary file, both finish, and the
// name holds one complete video (whichever finished last), with no temporary file beside it.
TEST(TwoRendersGLTest, BothFinishAndTheOutputIsOneCompleteVideo)
{
    render_test::linkRunDirectory();
    const std::vector<std::string> arguments{"--from", "10", "--to", "11", "--fps", "5", "--size", "320x240",
                                             "--out", "same.mp4"};
    const render_test::RenderProcess first = render_test::startRender(arguments, {}, "first");
    const render_test::RenderProcess second = render_test::startRender(arguments, {}, "second");
    const render_test::RunResult firstRun = render_test::finishRender(first);
    const render_test::RunResult secondRun = render_test::finishRender(second);

    for (const render_test::RunResult& run : {firstRun, secondRun}) {
        EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find("tovrin-render: wrote same.mp4 (H.264 and AAC)\n"), std::string::npos)
            << run.errorOutput;
    }
    EXPECT_EQ(render_test::namesStartingWith(".", "same.mp4"), std::vector<std::string>{"same.mp4"});
    const std::vector<std::string> streams = render_test::probeStreams("same.mp4");
    ASSERT_EQ(streams.size(), 2u) << "streams of same.mp4";
    EXPECT_EQ(render_test::probeValue(streams[0], "nb_read_frames"), "5");
}

// The private Xvfb that does not come: the real cause, or the stop the user asked for, and
// nothing left under the asked name either way.
struct DisplayStartRow {
    const char* name;
    render_test::RunSettings settings;
    int exitStatus;
    std::string line; // a regular expression for the line on standard error
};

void PrintTo(const DisplayStartRow& row, std::ostream* out)
{
    *out << row.name;
}

class DisplayStartGLTest : public ::testing::TestWithParam<DisplayStartRow> {};

TEST_P(DisplayStartGLTest, SaysWhatHappenedAndLeavesNoFile)
{
    render_test::linkRunDirectory();
    const render_test::RunResult run = render_test::runRender(
        {"--from", "0", "--to", "1", "--fps", "5", "--size", "64x48", "--out", "start.mp4"}, GetParam().settings);

    EXPECT_EQ(run.exitStatus, GetParam().exitStatus) << run.errorOutput;
    EXPECT_TRUE(std::regex_search(run.errorOutput, std::regex(GetParam().line))) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("did not start (the xvfb package"), std::string::npos) << run.errorOutput;
    EXPECT_EQ(render_test::namesStartingWith(".", "start.mp4"), std::vector<std::string>());
}

render_test::RunSettings withoutXvfbOnThePath()
{
    render_test::RunSettings settings;
    settings.withoutDisplay = true;
    settings.path = "/nowhere";
    return settings;
}

render_test::RunSettings interruptedWhileXvfbStarts()
{
    render_test::RunSettings settings;
    settings.withoutDisplay = true;
    settings.signalWhileTheDisplayStarts = true;
    settings.signal = SIGINT;
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayStartGLTest,
    ::testing::Values(
        DisplayStartRow{"XvfbNotInstalled", withoutXvfbOnThePath(), 1,
                        R"(^tovrin-render: no display and Xvfb did not start: it is not installed )"
                        R"(\(the xvfb package installs it\)\n$)"},
        // The signal may land while the renderer waits for the server or just after: a stop either way.
        DisplayStartRow{"CtrlCWhileXvfbStarts", interruptedWhileXvfbStarts(), 130,
                        R"(tovrin-render: stopped by Ctrl-C \(SIGINT\) (while Xvfb started|after 0 of 5 frames); )"
                        R"(removed the unfinished start\.mp4\.[a-z0-9]{6}\.partial, start\.mp4 was not written\n$)"}),
    [](const ::testing::TestParamInfo<DisplayStartRow>& row) { return std::string(row.param.name); });

// Under nohup SIGHUP is ignored, and the render goes on to the end as the user asked.
TEST(IgnoredHangUpGLTest, RenderGoesOnToTheEnd)
{
    render_test::linkRunDirectory();
    std::signal(SIGHUP, SIG_IGN); // inherited by the renderer, as nohup does
    render_test::RunSettings settings;
    settings.signalAfterFrames = 2;
    settings.signal = SIGHUP;
    const render_test::RunResult run = render_test::runRender(
        {"--from", "0", "--to", "1", "--fps", "5", "--size", "64x48", "--out", "kept.mp4"}, settings);

    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(render_test::namesStartingWith(".", "kept.mp4"), std::vector<std::string>{"kept.mp4"});
}

// A render's log is its own: one held by a running render, or one in another folder that a link
// leads to, is neither truncated nor written; the render says which log it took instead.
struct SharedLogRow {
    const char* name;
    bool held;   // another render holds render_log.txt
    bool linked; // render_log.txt is a link into another folder
};

void PrintTo(const SharedLogRow& row, std::ostream* out)
{
    *out << row.name;
}

class SharedLogGLTest : public ::testing::TestWithParam<SharedLogRow> {};

TEST_P(SharedLogGLTest, AnotherRunsLogStaysAsItWas)
{
    render_test::linkRunDirectory();
    const std::string earlier = "ERROR a line of another render\n";
    std::filesystem::create_directory("elsewhere");
    tovrin_test::writeFile(GetParam().linked ? "elsewhere/render_log.txt" : "render_log.txt", earlier);
    if (GetParam().linked)
        std::filesystem::create_symlink("elsewhere/render_log.txt", "render_log.txt");
    const int other = open("render_log.txt", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    if (GetParam().held) {
        ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    }

    const render_test::RunResult run =
        render_test::runRender({"--from", "0", "--to", "0.4", "--fps", "5", "--size", "64x48", "--frames-dir", "frames"});
    close(other);

    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(tovrin_test::readFile("render_log.txt"), earlier);
    EXPECT_TRUE(render_test::exists("render_log_2.txt"));
    EXPECT_NE(run.errorOutput.find("tovrin-render: logging to render_log_2.txt"), std::string::npos) << run.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedLogGLTest,
                         ::testing::Values(SharedLogRow{"HeldByARunningRender", true, false},
                                           SharedLogRow{"LinkIntoAnotherFolder", false, true}),
                         [](const ::testing::TestParamInfo<SharedLogRow>& row) { return std::string(row.param.name); });

} // namespace
