// tovrin-render on bad input: one row per mistake a user can make. Each gets one clear line on
// standard error, exit status 2, and leaves every folder it could write to as it was (no output,
// no temporary file, nothing replaced) — all before a display is opened or a frame drawn.
#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct BadInput {
    const char* name;                    // the row's name in test listings
    std::vector<std::string> arguments;  // given after --flight flight.txt --out out/video.mp4
    std::string message;                 // the whole of standard error
    std::string flightText = "";         // written to bad.txt when the row needs a flight of its own
    std::function<void()> prepare = {};  // puts the row's own obstacle in place
};

// What a run may have changed: every path under `folder` with its type, mode and size.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (path.find("render-std") != std::string::npos) // the run's own standard output and error
            continue;
        struct stat status = {};
        lstat(path.c_str(), &status);
        entries[path] = std::to_string(status.st_mode) + " " + std::to_string(status.st_size);
    }
    return entries;
}

// A flight of five samples, 0 to 4 s.
const char* const flight = "0 12.5 4 50 180 -3\n1 12.5 4 49 180 -3\n2 12.5 4 48 180 -3\n"
                           "3 12.5 4 47 180 -3\n4 12.5 4 46 180 -3\n";

// How a broken flight's line ends: the count of numbers, and what the user can do.
const std::string sampleReason = " where a sample has six (time, x, y, z, yaw, pitch)";
const std::string refusal = "; --stop-at-bad-line renders the flight up to it\n";
// The rates --fps takes.
const std::string fpsRule = "from 1 to 1000: a whole number, 29.97, 23.976, 59.94 or N/D";

const BadInput rows[] = {
    {"MissingFlight", {"--flight", "none.txt"},
     "tovrin-render: cannot read the flight none.txt: No such file or directory\n"},
    {"FlightIsAFolder", {"--flight", "out"}, "tovrin-render: cannot read the flight out: it is not a file\n"},
    {"FlightWithoutACompleteSample", {"--flight", "broken.txt"},
     "tovrin-render: the flight broken.txt has no complete sample (six numbers each: time, x, y, z, yaw, pitch)\n"},
    {"FromAfterTo", {"--from", "3", "--to", "2"}, "tovrin-render: --from 3 is after --to 2\n"},
    {"FromAfterTheFlight", {"--from", "4.5"},
     "tovrin-render: --from 4.5 is outside the flight flight.txt (0 to 4 s)\n"},
    {"FromBeforeTheFlight", {"--from", "-1"},
     "tovrin-render: --from -1 is outside the flight flight.txt (0 to 4 s)\n"},
    {"ToAfterTheFlight", {"--to", "9"}, "tovrin-render: --to 9 is outside the flight flight.txt (0 to 4 s)\n"},
    {"FromNotANumber", {"--from", "soon"}, "tovrin-render: --from needs a number of seconds, not soon\n"},
    {"FpsZero", {"--fps", "0"}, "tovrin-render: --fps needs frames per second " + fpsRule + ", not 0\n"},
    {"FpsNegative", {"--fps", "-30"}, "tovrin-render: --fps needs frames per second " + fpsRule + ", not -30\n"},
    {"FpsNotANumber", {"--fps", "fast"}, "tovrin-render: --fps needs frames per second " + fpsRule + ", not fast\n"},
    // Rates that are not whole are named (29.97) or given as N/D of whole numbers.
    {"FpsNotWhole", {"--fps", "29.5"}, "tovrin-render: --fps needs frames per second " + fpsRule + ", not 29.5\n"},
    {"FpsOverZero", {"--fps", "0/1"}, "tovrin-render: --fps needs frames per second " + fpsRule + ", not 0/1\n"},
    {"FpsOverNothing", {"--fps", "1/0"}, "tovrin-render: --fps needs frames per second " + fpsRule + ", not 1/0\n"},
    {"FpsNtscOverNothing", {"--fps", "30000/0"},
     "tovrin-render: --fps needs frames per second " + fpsRule + ", not 30000/0\n"},
    {"FpsFractionTooFast", {"--fps", "1e9/1"},
     "tovrin-render: --fps needs frames per second " + fpsRule + ", not 1e9/1\n"},
    {"FpsFractionOfAFraction", {"--fps", "30/1.5"},
     "tovrin-render: --fps needs frames per second " + fpsRule + ", not 30/1.5\n"},
    {"FpsBelowOne", {"--fps", "1001/30000"},
     "tovrin-render: --fps needs frames per second " + fpsRule + ", not 1001/30000\n"},
    // The quality settings a format's encoder has, one of them, for a video there is.
    {"CrfOfProRes", {"--out", "out/video.mov", "--crf", "20"},
     "tovrin-render: --crf: ProRes 422 HQ (.mov) has neither a quality number nor a bit rate; its profile sets both\n"},
    {"BitrateOfProRes", {"--out", "out/video.mov", "--bitrate", "8M"},
     "tovrin-render: --bitrate: ProRes 422 HQ (.mov) has neither a quality number nor a bit rate; its profile sets "
     "both\n"},
    {"CrfBeyondH264", {"--quality", "52"},
     "tovrin-render: --quality 52 is beyond H.264 (.mp4)'s scale of 0 (best) to 51\n"},
    {"CrfBeyondVp9", {"--out", "out/video.webm", "--crf", "64"},
     "tovrin-render: --crf 64 is beyond VP9 (.webm)'s scale of 0 (best) to 63\n"},
    {"CrfNotWhole", {"--crf", "18.5"}, "tovrin-render: --crf needs a whole number, 0 the best quality, not 18.5\n"},
    {"CrfAndBitrate", {"--crf", "18", "--bitrate", "8M"},
     "tovrin-render: --crf (--quality) and --bitrate each set the quality; give one of them\n"},
    {"BitrateWithAnUnknownUnit", {"--bitrate", "8X"},
     "tovrin-render: --bitrate needs bits a second from 10k to 1000M (8M, 2500k, 800000), not 8X\n"},
    {"BitrateTooLow", {"--bitrate", "9k"},
     "tovrin-render: --bitrate needs bits a second from 10k to 1000M (8M, 2500k, 800000), not 9k\n"},
    {"CrfOfAJoin", {"--join", "segs", "--crf", "18"},
     "tovrin-render: --crf sets the quality of a render; --join copies the segments' video as it is\n"},
    {"CrfWithoutAVideo", {"--frames-dir", "frames", "--out", "", "--crf", "18"},
     "tovrin-render: --crf sets the quality of the video, and there is none without --out\n"},
    {"FramesDepthNotEightOrSixteen", {"--frames-dir", "frames", "--frames-depth", "12"},
     "tovrin-render: --frames-depth needs 8 or 16 bits a channel, not 12\n"},
    {"FramesDepthWithoutFrames", {"--frames-depth", "16"}, "tovrin-render: --frames-depth goes with --frames-dir\n"},
    {"SizeZero", {"--size", "0x240"},
     "tovrin-render: --size needs WIDTHxHEIGHT in pixels, whole numbers from 2 to 8192, not 0x240\n"},
    {"SizeNegative", {"--size", "320x-240"},
     "tovrin-render: --size needs WIDTHxHEIGHT in pixels, whole numbers from 2 to 8192, not 320x-240\n"},
    {"SizeNotANumber", {"--size", "large"},
     "tovrin-render: --size needs WIDTHxHEIGHT in pixels, whole numbers from 2 to 8192, not large\n"},
    {"SizeOdd", {"--size", "321x240"},
     "tovrin-render: --size 321x240 has an odd side: H.264 in yuv420p needs an even width and height\n"},
    {"OutputFolderMissing", {"--out", "nowhere/video.mp4"},
     "tovrin-render: cannot write nowhere/video.mp4: the folder nowhere does not exist\n"},
    {"OutputFolderIsAFile", {"--out", "flight.txt/video.mp4"},
     "tovrin-render: cannot write flight.txt/video.mp4: the folder flight.txt is not a folder\n"},
    {"OutputIsAFolder", {"--out", "out"}, "tovrin-render: cannot write out: it is a folder\n"},
    // sysfs refuses new files even to root, so this row holds wherever the tests run.
    {"OutputFolderNotWritable", {"--out", "/sys/video.mp4"},
     "tovrin-render: cannot write /sys/video.mp4 (in the folder /sys): Permission denied\n"},
    {"FramesFolderUnderAFile", {"--frames-dir", "flight.txt/frames"},
     "tovrin-render: cannot make the frames folder flight.txt/frames: Not a directory\n"},
    {"PassesFolderUnderAFile", {"--passes", "flight.txt/passes"},
     "tovrin-render: cannot make the passes folder flight.txt/passes: Not a directory\n"},
    {"PassesWithoutAFolder", {"--passes"}, "tovrin-render: --passes needs a value\n"},
    {"PassesOfASegment", {"--segment", "0/3", "--passes", "out"},
     "tovrin-render: --passes draws the frames here; it goes with neither --segment nor --join\n"},
    {"PassFileIsAFolder", {"--passes", "passes", "--to", "0.1", "--size", "64x48"},
     "tovrin-render: cannot write passes/reflection_000001.png: it is a folder\n",
     "", [] { std::filesystem::create_directories("passes/reflection_000001.png"); }},
    {"UnknownOption", {"--speed", "2"}, "tovrin-render: unknown option --speed\n"},
    {"SegmentPastTheLast", {"--segment", "3/3"},
     "tovrin-render: --segment 3/3: there is no segment 3 of 3 (K counts from 0 to N-1)\n"},
    {"SegmentOfNoSegments", {"--segment", "0/0"},
     "tovrin-render: --segment needs K/N (segment K of N, K from 0, N from 1 to 9999) or auto/N, not 0/0\n"},
    {"SegmentNotANumber", {"--segment", "x/2"},
     "tovrin-render: --segment needs K/N (segment K of N, K from 0, N from 1 to 9999) or auto/N, not x/2\n"},
    {"SegmentAutoOutsideAnArrayJob", {"--segment", "auto/3"},
     "tovrin-render: --segment auto/3 takes K from SLURM_ARRAY_TASK_ID, which is not set\n"},
    {"SegmentWithAFramesFolder", {"--segments-dir", "out", "--segment", "0/3", "--frames-dir", "out/frames"},
     "tovrin-render: --segment writes its video into the segments folder; it goes with neither --frames-dir nor "
     "--join\n"},
    // A segment's --out is the video it is joined into: its codec must take the quality asked.
    {"SegmentQualityItsVideoHasNot",
     {"--segments-dir", "out", "--segment", "0/3", "--out", "out/clip.mov", "--crf", "20"},
     "tovrin-render: --crf: ProRes 422 HQ (.mov) has neither a quality number nor a bit rate; its profile sets both\n"},
    // A device node or a pipe under the asked name is never replaced by a file.
    {"OutputIsALinkToADevice", {"--out", "null-device", "--to", "0.1", "--size", "64x48"},
     "tovrin-render: cannot write null-device: it is not a regular file\n",
     "", [] { std::filesystem::create_symlink("/dev/null", "null-device"); }},
    {"OutputIsAFifo", {"--out", "pipe", "--to", "0.1", "--size", "64x48"},
     "tovrin-render: cannot write pipe: it is not a regular file\n",
     "", [] { ASSERT_EQ(mkfifo("pipe", 0666), 0); }},
    // The name says what the file holds: an ending the renderer does not write is refused.
    {"OutputOfAKindNotWritten", {"--out", "clip.gifx"},
     "tovrin-render: cannot write clip.gifx: a video's name ends in .mp4, .mkv, .mov or .webm, which says what it "
     "holds\n"},
    {"OutputIsReadOnly", {"--out", "kept.mp4", "--to", "0.1", "--size", "64x48"},
     "tovrin-render: cannot write kept.mp4: the file exists and is read-only\n",
     "", [] {
         tovrin_test::writeFile("kept.mp4", "an earlier video");
         ASSERT_EQ(chmod("kept.mp4", 0444), 0);
     }},
    {"FrameFileIsAFolder", {"--frames-dir", "frames", "--to", "0.1", "--size", "64x48"},
     "tovrin-render: cannot write frames/frame_000001.png: it is a folder\n",
     "", [] { std::filesystem::create_directories("frames/frame_000001.png"); }},
    {"FrameFileIsReadOnly", {"--frames-dir", "frames", "--to", "0.1", "--size", "64x48"},
     "tovrin-render: cannot write frames/frame_000002.png: the file exists and is read-only\n",
     "", [] {
         tovrin_test::writeFile("frames/frame_000002.png", "an earlier frame");
         ASSERT_EQ(chmod("frames/frame_000002.png", 0444), 0);
     }},
    // Numbers are decimal and use up the whole text: no hexadecimal, no spaces.
    {"FpsInHexadecimal", {"--fps", "0x10"}, "tovrin-render: --fps needs frames per second " + fpsRule + ", not 0x10\n"},
    {"FromInHexadecimal", {"--from", "0x1"}, "tovrin-render: --from needs a number of seconds, not 0x1\n"},
    {"SizeWithSpaces", {"--size", " 64x 64"},
     "tovrin-render: --size needs WIDTHxHEIGHT in pixels, whole numbers from 2 to 8192, not  64x 64\n"},
    // 1e9 s at 30 fps is 3e10 frames: more than 32 bits count, and far more than a render takes.
    {"TooManyFrames", {"--flight", "bad.txt", "--to", "1e9"},
     "tovrin-render: from 0 to 1e+09 s at 30 fps is 30000000000 frames; one render takes at most 1000000 "
     "(--from and --to choose a part)\n",
     "0 12.5 4 50 180 -3\n1e9 12.5 4 46 180 -3\n"},
    {"TooManyFramesToTheFlightsEnd", {"--flight", "bad.txt", "--fps", "1000"},
     "tovrin-render: from 0 to 1e+308 s at 1000 fps is inf frames; one render takes at most 1000000 "
     "(--from and --to choose a part)\n",
     "0 12.5 4 50 180 -3\n1e308 12.5 4 46 180 -3\n"},
    {"SoundtrackStartTooFarIn", {"--flight", "bad.txt", "--from", "1e308", "--to", "1e308"},
     "tovrin-render: cannot start the soundtrack sounds/jungleNoise.mp3 at 1e+308 s: too far into it "
     "(--no-audio renders without sound)\n",
     "0 12.5 4 50 180 -3\n1e308 12.5 4 46 180 -3\n"},
    // Reading a FIFO would wait for a writer for ever.
    {"FlightIsAFifo", {"--flight", "fifo"}, "tovrin-render: cannot read the flight fifo: it is not a regular file\n"},
    // A broken flight: its first bad line is named, unless the user asks for the part before it.
    {"FlightSampleMissingANumber", {"--flight", "bad.txt"},
     "tovrin-render: line 2 of bad.txt: 5 numbers" + sampleReason + refusal,
     "0 12.5 4 50 180 -3\n1 12.5 4 49 180\n2 12.5 4 48 180 -3\n"},
    {"FlightSampleWithASeventhNumber", {"--flight", "bad.txt"},
     "tovrin-render: line 1 of bad.txt: 7 numbers" + sampleReason + refusal, "0 12.5 4 50 180 -3 7\n"},
    {"FlightWithAHeaderLine", {"--flight", "bad.txt"},
     "tovrin-render: line 1 of bad.txt: \"#\" is not a number" + refusal,
     "# time x y z yaw pitch\n0 12.5 4 50 180 -3\n"},
    {"FlightTimeGoingBackAfterAHugeOne", {"--flight", "bad.txt"},
     "tovrin-render: line 3 of bad.txt: the time 2 is before the time 1e308 of line 2" + refusal,
     "0 12.5 4 50 180 -3\n1e308 12.5 4 49 180 -3\n2 12.5 4 48 180 -3\n"},
    {"FlightPositionBeyondTheCamera", {"--flight", "bad.txt"},
     "tovrin-render: line 2 of bad.txt: x = 1e308 is outside the camera's range (-3.4e38 to 3.4e38)" + refusal,
     "0 12.5 4 50 180 -3\n1 1e308 4 49 180 -3\n"},
    {"FlightStoppedAtItsBadLine", {"--flight", "bad.txt", "--stop-at-bad-line", "--to", "2"},
     "tovrin-render: line 3 of bad.txt: 5 numbers" + sampleReason +
         "; rendering the flight up to 1 s, before it\n"
         "tovrin-render: --to 2 is outside the flight bad.txt (0 to 1 s)\n",
     "0 12.5 4 50 180 -3\n1 12.5 4 49 180 -3\n2 12.5 4 48 180\n"},
    {"FlightStoppedAtItsFirstLine", {"--flight", "bad.txt", "--stop-at-bad-line"},
     "tovrin-render: line 1 of bad.txt: \"#\" is not a number, and no sample comes before it\n",
     "# time x y z yaw pitch\n0 12.5 4 50 180 -3\n"},
};

// Test listings show the row's expected message.
void PrintTo(const BadInput& row, std::ostream* out)
{
    *out << row.message;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, OneLineExitStatusTwoAndNoFile)
{
    // Outside a Slurm array job, as the tests usually run.
    unsetenv("SLURM_ARRAY_TASK_ID");
    render_test::linkRunDirectory();
    tovrin_test::writeFile("flight.txt", flight);
    tovrin_test::writeFile("broken.txt", "\n");
    std::filesystem::create_directory("out");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    if (!GetParam().flightText.empty())
        tovrin_test::writeFile("bad.txt", GetParam().flightText);
    if (GetParam().prepare)
        GetParam().prepare();
    std::vector<std::string> arguments{"--flight", "flight.txt", "--out", "out/video.mp4"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const std::map<std::string, std::string> before = snapshot(".");

    const render_test::RunResult run = render_test::runRender(arguments);

    EXPECT_EQ(run.errorOutput, GetParam().message);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(snapshot("."), before) << "the run added, removed or replaced a file";
}

// The system's own devices as --out: refused as any device is, and nothing made beside them
// (as root, /dev takes new files, so a temporary name there would be created).
TEST(BadOutputDeviceTest, SystemDevicesAreRefusedAndNothingIsMadeBesideThem)
{
    render_test::linkRunDirectory();
    for (const std::string device : {"null", "full"}) {
        const std::vector<std::string> before = render_test::namesStartingWith("/dev", device);
        const render_test::RunResult run = render_test::runRender({"--out", "/dev/" + device, "--to", "0.1"});
        EXPECT_EQ(run.errorOutput, "tovrin-render: cannot write /dev/" + device + ": it is not a regular file\n");
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(render_test::namesStartingWith("/dev", device), before);
        struct stat status = {};
        ASSERT_EQ(stat(("/dev/" + device).c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << "/dev/" << device << " was replaced";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<BadInput>& row) { return std::string(row.param.name); });

// Help needs nothing: no flight, no run directory, whatever the working directory holds.
TEST(RenderHelpTest, PrintsTheUsageOutsideTheRunDirectory)
{
    for (const char* option : {"--help", "-h"}) {
        const render_test::RunResult run = render_test::runRender({option});
        EXPECT_EQ(run.exitStatus, 0) << option << ": " << run.errorOutput;
        EXPECT_EQ(run.errorOutput, "") << option;
        EXPECT_EQ(tovrin_test::readFile("render-stdout.txt").rfind("usage: tovrin-render ", 0), 0u) << option;
    }
}

} // namespace
