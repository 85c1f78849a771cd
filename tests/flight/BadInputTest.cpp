// tovrin-flight on bad and hostile input: one table of cases (file, options, expected line, exit
// status), one row per mistake in a key file, a recording, a height map or an output, and per
// case of the hostile rounds (issue 28). A refused row gets exactly one line on standard error
// naming the file (and line), exit status 2, and nothing written: neither the flight nor the map
// nor the profile nor a temporary file. A row that is the right result exits 0 with the outputs written. Every
// run has a time limit that fails the row instead of hanging (FIFOs, /dev/zero), and the rows that
// once allocated without bound run under an address-space limit, as `ulimit -v` sets it.
#include "FlightRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Makes the row's special files in the working directory before the run.
typedef void (*Setup)();

struct BadInput {
    const char* name;                    // the row's name in test listings
    std::string keys;                    // contents of keys.txt (and of rec.txt for --smooth rows)
    std::vector<std::string> arguments;  // replaces the default "keys.txt"
    std::string message;                 // the whole of standard error
    int exitStatus = 2;                  // 0: the right result, outputs written
    Setup setup = nullptr;               // special files: FIFOs, crafted images
    long memoryMiB = 0;                  // the run's address space (ulimit -v), 0: unlimited
    std::string outputHas;               // a piece of standard output the right result shows
};

// The memory limit of the rows that once took gigabytes: the program itself needs far less.
const long kMemoryLimitMiB = 1024;

void fifoAsKeys()
{
    std::filesystem::remove("keys.txt");
    mkfifo("keys.txt", 0600);
}

void fifoAsRecording()
{
    std::filesystem::remove("rec.txt");
    mkfifo("rec.txt", 0600);
}

void fifoAsHeightMap()
{
    mkfifo("map.png", 0600);
}

void devZeroAsKeys()
{
    std::filesystem::remove("keys.txt");
    std::filesystem::create_symlink("/dev/zero", "keys.txt");
}

// A PNG of 165 bytes' worth of header claiming far more pixels than any height map has.
void hugeHeightMap()
{
    std::filesystem::copy_file(TOVRIN_SOURCE_DIR "/tests/resources/corpus/huge_header_rgba.png", "map.png");
}

void jpegNamedPng()
{
    std::filesystem::copy_file(TOVRIN_SOURCE_DIR "/tests/resources/corpus/grey.jpg", "map.png");
}

// Keys far enough apart to need a long constant-speed table: 200,000 s of flight.
const std::string longFlight = "0 12.5 4 40 yaw 180 0\n200000 12.6 4 40 yaw 180 0\n";

// 100,000 keys a second apart, a long step and a short one by turns, so that the curve slows the
// eye at every one (it would overshoot the short steps).
std::string slowingKeys()
{
    std::string keys;
    char line[80];
    for (int k = 0; k < 100000; ++k) {
        std::snprintf(line, sizeof line, "%d %.5f 4 12 yaw 180 0\n", k, 10.0 + (k / 2) * 0.0002 + (k % 2) * 0.00001);
        keys += line;
    }
    return keys;
}

// A recording as F5 writes it after 1000 s at 200 frames a second: six printed digits, so
// neighbouring times repeat.
std::string recordingWithRepeatedTimes()
{
    std::string text;
    char line[120];
    for (int k = 0; k < 600; ++k) {
        std::snprintf(line, sizeof line, "%g 12.5 4 %g 180 -5\n", 1000.0 + k * 0.005, 40.0 - k * 0.005);
        text += line;
    }
    return text;
}

// Two good keys, to which a row adds its fault.
const std::string good = "0 12.5 4 40 at 12.5 1 12.5\n2 12.5 4 38 yaw 180 -5\n";

// Most rows leave the fields after `message` at their defaults (refused, no setup, no limit).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const BadInput rows[] = {
    {"NoKey", "# only a comment\n\n", {}, "tovrin-flight: keys.txt: 0 key poses; a flight needs at least two\n"},
    {"OneKey", "0 12.5 4 40 at 12.5 1 12.5\n", {},
     "tovrin-flight: keys.txt: 1 key pose; a flight needs at least two\n"},
    {"TimeGoesBack", good + "1 12.5 4 30 yaw 180 0\n", {},
     "tovrin-flight: keys.txt:3: time 1 is not after the previous key's 2\n"},
    {"TimeRepeated", good + "2 12.5 4 30 yaw 180 0\n", {},
     "tovrin-flight: keys.txt:3: time 2 is not after the previous key's 2\n"},
    {"Word", good + "3 12.5 high 30 yaw 180 0\n", {}, "tovrin-flight: keys.txt:3: \"high\" is not a number\n"},
    {"NotFinite", good + "3 12.5 4 30 yaw inf 0\n", {}, "tovrin-flight: keys.txt:3: \"inf\" is not a finite number\n"},
    {"NaN", "nan 12.5 4 30 yaw 180 0\n" + good, {}, "tovrin-flight: keys.txt:1: \"nan\" is not a finite number\n"},
    {"TooFewValues", good + "# a comment\n3 12.5 4 30 at 12.5 1\n", {},
     "tovrin-flight: keys.txt:4: expected 'time x y z at X Y Z' or 'time x y z yaw YAW PITCH', found 7 words\n"},
    {"TooManyValues", good + "3 12.5 4 30 yaw 180 0 0\n", {},
     "tovrin-flight: keys.txt:3: expected 'time x y z at X Y Z' or 'time x y z yaw YAW PITCH', found 8 words\n"},
    {"NoKeyword", good + "3 12.5 4 30 180 0\n", {},
     "tovrin-flight: keys.txt:3: expected 'time x y z at X Y Z' or 'time x y z yaw YAW PITCH', found 6 words\n"},
    {"PitchTooSteep", good + "3 12.5 4 30 yaw 180 90\n", {},
     "tovrin-flight: keys.txt:3: pitch 90 is beyond the camera's limit of 89.5 degrees up or down (-89.5 and 89.5 "
     "themselves are allowed; the mouse look stops there)\n"},
    {"LooksStraightDown", good + "3 12.5 4 30 at 12.5 1 30\n", {},
     "tovrin-flight: keys.txt:3: the point looked at lies 90 degrees down, beyond the camera's limit of 89.5 (allowed "
     "itself; the mouse look stops there)\n"},
    {"LooksAtTheEye", good + "3 12.5 4 30 at 12.5 4 30\n", {},
     "tovrin-flight: keys.txt:3: the point looked at is the eye itself\n"},
    {"EyeInsideTheMassif", good + "3 6.3 3 6.3 yaw 0 0\n", {},
     "tovrin-flight: keys.txt:3: the eye (y 3) is under the ground there (y 5.19)\n"},
    {"EyeUnderWater", good + "3 12.5 -0.5 40 yaw 0 0\n", {},
     "tovrin-flight: keys.txt:3: the eye (y -0.5) is under the water there (y 0)\n"},
    {"FlightTooLong", good + "1e9 12.5 4 30 yaw 180 0\n", {},
     "tovrin-flight: keys.txt: 1e+09 s at 100 a second would be 100000000002 samples; at most 10000000\n"},
    {"MissingKeyFile", good, {"none.txt"}, "tovrin-flight: none.txt: cannot read: No such file or directory\n"},
    {"RecordingLineCut", "0 12.5 4 40 180 0\n0.5 12.5 4 39 180\n", {"--smooth", "rec.txt"},
     "tovrin-flight: rec.txt:2: 5 numbers where a sample has six (time, x, y, z, yaw, pitch)\n"},
    {"RecordingTimeGoesBack", "0 12.5 4 40 180 0\n0.5 12.5 4 39 180 0\n0.4 12.5 4 38 180 0\n", {"--smooth", "rec.txt"},
     "tovrin-flight: rec.txt:3: the time 0.4 is before the time 0.5 of line 2\n"},
    {"FlightIsAFolder", good, {"keys.txt", "--out", "out/folder"}, "tovrin-flight: cannot write out/folder: it is a folder\n"},
    // A file nobody may write was made read-only on purpose: refused for root too.
    {"FlightIsReadOnly", good, {"keys.txt", "--out", "out/kept"},
     "tovrin-flight: cannot write out/kept: the file exists and is read-only\n"},
    {"FlightIsADevice", good, {"keys.txt", "--out", "/dev/null"},
     "tovrin-flight: cannot write /dev/null: it is not a regular file\n"},
    {"FlightFolderMissing", good, {"keys.txt", "--out", "nowhere/flight.txt"},
     "tovrin-flight: cannot write nowhere/flight.txt: the folder nowhere does not exist\n"},
    {"RateNotWhole", good, {"keys.txt", "--rate", "29.97"},
     "tovrin-flight: --rate needs a whole number of samples per second from 1 to 1000, not 29.97 (tovrin-flight --help tells the options)\n"},
    {"MapTooSmall", good, {"keys.txt", "--map-size", "50"},
     "tovrin-flight: --map-size needs a whole number of pixels from 100 to 8192, not 50 (tovrin-flight --help tells the options)\n"},
    {"MapIsAFolder", good, {"keys.txt", "--map", "out/folder"}, "tovrin-flight: cannot write out/folder: it is a folder\n"},
    {"MapIsReadOnly", good, {"keys.txt", "--map", "out/kept"},
     "tovrin-flight: cannot write out/kept: the file exists and is read-only\n"},
    {"MapAsJpeg", good, {"keys.txt", "--map", "out/map.jpg"},
     "tovrin-flight: --map out/map.jpg: the map can be written as .png, .svg or .pdf (tovrin-flight --help tells the options)\n"},
    {"ProfileAsGif", good, {"keys.txt", "--profile", "out/speed.GIF"},
     "tovrin-flight: --profile out/speed.GIF: the profile can be written as .png, .svg or .pdf (tovrin-flight --help tells the options)\n"},
    {"ProfileOverTheMap", good, {"keys.txt", "--map", "out/p.svg", "--profile", "out/p.svg"},
     "tovrin-flight: the profile and the map cannot both be out/p.svg (tovrin-flight --help tells the options)\n"},
    {"HoldNotANumber", good + "3 12.5 4 30 yaw 180 0 hold long\n", {},
     "tovrin-flight: keys.txt:3: hold needs seconds (0 or more), not 'long'\n"},
    {"HoldNegative", good + "3 12.5 4 30 at 12.5 1 12.5 hold -1\n", {},
     "tovrin-flight: keys.txt:3: hold needs seconds (0 or more), not '-1'\n"},
    {"HoldWithoutSeconds", good + "3 12.5 4 30 yaw 180 0 ease in hold\n4 12.5 4 28 yaw 180 0\n", {},
     "tovrin-flight: keys.txt:3: hold needs seconds (0 or more)\n"},
    {"EaseUnknown", "0 12.5 4 40 yaw 180 0 ease sideways\n" + good, {},
     "tovrin-flight: keys.txt:1: ease needs in, out or both, not 'sideways'\n"},
    {"TwoEases", "0 12.5 4 40 yaw 180 0 linear ease out\n" + good, {},
     "tovrin-flight: keys.txt:1: one ease a key ('ease' after another)\n"},
    {"HoldTwice", "0 12.5 4 40 yaw 180 0 hold 1 hold 2\n" + good, {},
     "tovrin-flight: keys.txt:1: hold given twice\n"},
    {"WordAfterTiming", "0 12.5 4 40 yaw 180 0 hold 1 slowly\n" + good, {},
     "tovrin-flight: keys.txt:1: 'slowly' after the pose: expected hold SECONDS, ease in|out|both or linear\n"},
    {"EaseOnTheLastKey", good + "# the end\n3 12.5 4 30 yaw 180 0 ease out\n", {},
     "tovrin-flight: keys.txt:4: the last key has no stretch after it to ease\n"},
    {"HoldsTooLong", good + "3 12.5 4 30 yaw 180 0 hold 1e9\n", {},
     "tovrin-flight: keys.txt: 1e+09 s at 100 a second would be 100000000302 samples; at most 10000000\n"},


    // Issue 28, tovrin-flight: numbers finite alone but not in the arithmetic.
    {"KeysATinyTimeApart", "0 12.5 4 40 yaw 180 0\n1e-310 12.5 4 39 yaw 180 0\n", {},
     "tovrin-flight: keys.txt:2: time 1e-310 is less than a microsecond after the previous key's 0 (the flight "
     "file's times are microseconds)\n"},
    {"EyeBeyondTheCamerasFloats", good + "3 1e39 4 30 yaw 180 0\n", {},
     "tovrin-flight: keys.txt:3: the eye's x = 1e+39 is outside the camera's range (-3.4e38 to 3.4e38)\n"},
    {"PointLookedAtBeyondTheCamerasFloats", good + "3 12.5 4 30 at 12.5 1 -1e39\n", {},
     "tovrin-flight: keys.txt:3: the point looked at's z = -1e+39 is outside the camera's range (-3.4e38 to "
     "3.4e38)\n"},
    // Sizes taken from the input.
    {"ConstantSpeedOverTwoHundredThousandSeconds", longFlight, {"keys.txt", "--constant-speed", "--rate", "1"}, "", 0,
     nullptr, kMemoryLimitMiB, "200001 samples from 0.00 to 200000.00 s (1 a second)"},
    {"HeightMapOfHugeSize", good, {"keys.txt", "--height-map", "map.png"},
     "tovrin-flight: map.png: the height map is 65536 x 65536 pixels, more than the 8192 per side GL takes\n",
     2, hugeHeightMap, kMemoryLimitMiB},
    // Files that are not regular.
    {"KeyFileIsAFifo", good, {}, "tovrin-flight: keys.txt: cannot read: it is not a regular file\n", 2, fifoAsKeys},
    {"RecordingIsAFifo", good, {"--smooth", "rec.txt"}, "tovrin-flight: rec.txt: cannot read: it is not a regular file\n",
     2, fifoAsRecording},
    {"HeightMapIsAFifo", good, {"keys.txt", "--height-map", "map.png"},
     "tovrin-flight: map.png: cannot read the height map: it is not a regular file\n", 2, fifoAsHeightMap},
    {"KeyFileIsDevZero", good, {}, "tovrin-flight: keys.txt: cannot read: it is not a regular file\n", 2, devZeroAsKeys,
     kMemoryLimitMiB},
    // Messages.
    {"FiveMegabyteWord", good + "3 12.5 " + std::string(5000000, 'w') + " 30 yaw 180 0\n", {},
     "tovrin-flight: keys.txt:3: it is longer than 1000 characters\n", 2, nullptr, kMemoryLimitMiB},
    {"FiveMegabyteWordInARecording", "0 12.5 4 40 180 0\n" + std::string(5000000, '1') + " 12.5 4 39 180 0\n",
     {"--smooth", "rec.txt"}, "tovrin-flight: rec.txt:2: it is longer than 1000 characters\n", 2, nullptr,
     kMemoryLimitMiB},
    {"ByteOrderMark", "\xEF\xBB\xBF" + good, {},
     "tovrin-flight: keys.txt:1: it starts with a UTF-8 byte-order mark (invisible in most editors; save the file "
     "without it)\n"},
    {"PitchJustBeyondTheLimit", good + "3 12.5 4 30 yaw 180 89.500001\n", {},
     "tovrin-flight: keys.txt:3: pitch 89.500001 is beyond the camera's limit of 89.5 degrees up or down (-89.5 and "
     "89.5 themselves are allowed; the mouse look stops there)\n"},
    {"PitchAtTheLimit", good + "3 12.5 4 30 yaw 180 89.5\n4 12.5 4 28 yaw 180 -89.5\n", {}, "", 0},
    {"NumberTooCloseToZero", good + "3 12.5 4 30 yaw 180 1e-400\n", {},
     "tovrin-flight: keys.txt:3: \"1e-400\" is closer to zero than a double holds (4.9e-324)\n"},
    {"HundredThousandKeysEachSlowingTheEye", slowingKeys(), {"keys.txt", "--rate", "1"}, "", 0, nullptr, 0,
     "the eye slows at keys 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 99990 more, so that"},
    // Outputs.
    {"MapAndFlightOneFile", good, {"keys.txt", "--out", "out/x.png", "--map", "./out/x.png"},
     "tovrin-flight: the map and the flight cannot both be ./out/x.png (out/x.png names it too) (tovrin-flight "
     "--help tells the options)\n"},
    {"FlightOverItsKeyFile", good, {"keys.txt", "--out", "./keys.txt"},
     "tovrin-flight: the flight and its input cannot both be ./keys.txt (keys.txt names it too) (tovrin-flight "
     "--help tells the options)\n"},
    {"HeightMapIsAJpeg", good, {"keys.txt", "--height-map", "map.png"},
     "tovrin-flight: map.png: the height map is a JPEG file; it must be a PNG (a JPEG's loss would change the "
     "heights)\n",
     2, jpegNamedPng},
    // A real F5 recording whose printed times repeat is a flight, as the renderer takes it.
    {"RecordingWithRepeatedTimes", recordingWithRepeatedTimes(), {"--smooth", "rec.txt"}, "", 0, nullptr, 0,
     "rec.txt: fitted a smooth flight to 301 recorded poses"},
};
#pragma GCC diagnostic pop

void PrintTo(const BadInput& row, std::ostream* out)
{
    *out << row.message;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, OneLineExitStatusTwoAndNothingWritten)
{
    const BadInput& row = GetParam();
    tovrin_test::writeFile("keys.txt", row.keys);
    tovrin_test::writeFile("rec.txt", row.keys);
    std::filesystem::create_directories("out/folder");
    tovrin_test::writeFile("out/kept", "an earlier flight");
    std::filesystem::permissions("out/kept", std::filesystem::perms::owner_read);
    if (row.setup != nullptr)
        row.setup();
    const std::vector<std::string> filesBefore = flight_test::filesIn(".");
    std::vector<std::string> arguments = row.arguments;
    if (arguments.empty())
        arguments.push_back("keys.txt");
    // Unless the row names its own, the outputs go into out/.
    bool namesFlight = false, namesMap = false, namesProfile = false;
    for (const std::string& word : arguments) {
        namesFlight = namesFlight || word == "--out";
        namesMap = namesMap || word == "--map";
        namesProfile = namesProfile || word == "--profile";
    }
    if (!namesFlight)
        arguments.insert(arguments.end(), {"--out", "out/flight.txt"});
    if (!namesMap)
        arguments.insert(arguments.end(), {"--map", "out/map.png"});
    if (!namesProfile)
        arguments.insert(arguments.end(), {"--profile", "out/profile.pdf"});

    flight_test::FlightRunLimits limits;
    limits.seconds = 120;
    limits.memoryMiB = row.memoryMiB;
    const flight_test::FlightRunResult run = flight_test::runFlight(arguments, limits);

    ASSERT_FALSE(run.timedOut) << "still running after " << limits.seconds << " s";
    EXPECT_EQ(run.errorOutput, row.message);
    EXPECT_EQ(run.exitStatus, row.exitStatus);
    // Every line a person reads is short, however large the input.
    std::istringstream lines(run.output + run.errorOutput);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LT(line.size(), 1000u) << line.substr(0, 200) << "...";
    if (row.exitStatus == 0) {
        EXPECT_NE(run.output.find(row.outputHas), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_EQ(flight_test::filesIn("out"),
                  (std::vector<std::string>{"flight.txt", "folder", "kept", "map.png", "profile.pdf"}));
        return;
    }
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(flight_test::filesIn("out"), (std::vector<std::string>{"folder", "kept"}));
    EXPECT_EQ(tovrin_test::readFile("out/kept"), "an earlier flight");
    EXPECT_TRUE(std::filesystem::is_empty("out/folder"));
    EXPECT_EQ(flight_test::filesIn("."), filesBefore);
    // The input is left as it was (a FIFO or a link to a device is not read here either).
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status("keys.txt"))) {
        EXPECT_EQ(std::filesystem::file_size("keys.txt"), row.keys.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<BadInput>& row) { return std::string(row.param.name); });

} // namespace
