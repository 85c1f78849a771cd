// tovrin-render on bad input: one row per mistake a user can make. Each gets one clear line on
// standard error, exit status 2, and no output file (neither the asked name nor its temporary
// one) — all before a display is opened or a frame drawn.
#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct BadInput {
    const char* name;                    // the row's name in test listings
    std::vector<std::string> arguments;  // given after --flight flight.txt --out out/video.mp4
    std::string message;                 // the whole of standard error
    std::string flightText = "";         // written to bad.txt when the row needs a flight of its own
};

// A flight of five samples, 0 to 4 s.
const char* const flight = "0 12.5 4 50 180 -3\n1 12.5 4 49 180 -3\n2 12.5 4 48 180 -3\n"
                           "3 12.5 4 47 180 -3\n4 12.5 4 46 180 -3\n";

// How a broken flight's line ends: the count of numbers, and what the user can do.
const std::string sampleReason = " where a sample has six (time, x, y, z, yaw, pitch)";
const std::string refusal = "; --stop-at-bad-line renders the flight up to it\n";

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
    {"FpsZero", {"--fps", "0"},
     "tovrin-render: --fps needs a whole number of frames per second from 1 to 1000, not 0\n"},
    {"FpsNegative", {"--fps", "-30"},
     "tovrin-render: --fps needs a whole number of frames per second from 1 to 1000, not -30\n"},
    {"FpsNotANumber", {"--fps", "fast"},
     "tovrin-render: --fps needs a whole number of frames per second from 1 to 1000, not fast\n"},
    {"FpsNotWhole", {"--fps", "29.97"},
     "tovrin-render: --fps needs a whole number of frames per second from 1 to 1000, not 29.97\n"},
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
    {"UnknownOption", {"--speed", "2"}, "tovrin-render: unknown option --speed\n"},
    // Numbers are decimal and use up the whole text: no hexadecimal, no spaces.
    {"FpsInHexadecimal", {"--fps", "0x10"},
     "tovrin-render: --fps needs a whole number of frames per second from 1 to 1000, not 0x10\n"},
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
    render_test::linkRunDirectory();
    tovrin_test::writeFile("flight.txt", flight);
    tovrin_test::writeFile("broken.txt", "\n");
    std::filesystem::create_directory("out");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    if (!GetParam().flightText.empty())
        tovrin_test::writeFile("bad.txt", GetParam().flightText);
    std::vector<std::string> arguments{"--flight", "flight.txt", "--out", "out/video.mp4"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const render_test::RunResult run = render_test::runRender(arguments);

    EXPECT_EQ(run.errorOutput, GetParam().message);
    EXPECT_EQ(run.exitStatus, 2);
    // The asked file, its temporary name, and whatever the row asks for instead.
    std::vector<std::string> outputs{"out/video.mp4", "out/video.mp4.partial", "frames"};
    for (size_t i = 0; i + 1 < GetParam().arguments.size(); ++i) {
        if (GetParam().arguments[i] == "--out" && GetParam().arguments[i + 1] != "out") {
            outputs.push_back(GetParam().arguments[i + 1]);
            outputs.push_back(GetParam().arguments[i + 1] + ".partial");
        }
    }
    for (const std::string& output : outputs)
        EXPECT_FALSE(render_test::exists(output)) << output;
    EXPECT_TRUE(std::filesystem::is_empty("out"));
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
