// tovrin-flight on bad input: one row per mistake in a key file, a recording or an output. Each
// gets exactly one line on standard error naming the file (and line), exit status 2, and
// nothing written: neither the flight nor the map nor the profile nor a temporary file.
#include "FlightRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct BadInput {
    const char* name;                    // the row's name in test listings
    std::string keys;                    // contents of keys.txt (and of rec.txt for --smooth rows)
    std::vector<std::string> arguments;  // replaces the default "keys.txt"
    std::string message;                 // the whole of standard error
};

// Two good keys, to which a row adds its fault.
const std::string good = "0 12.5 4 40 at 12.5 1 12.5\n2 12.5 4 38 yaw 180 -5\n";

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
     "tovrin-flight: keys.txt:3: pitch 90 is outside the camera's range (-89.5 to 89.5)\n"},
    {"LooksStraightDown", good + "3 12.5 4 30 at 12.5 1 30\n", {},
     "tovrin-flight: keys.txt:3: the point looked at lies 90 degrees down, beyond the camera's 89.5\n"},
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
};

void PrintTo(const BadInput& row, std::ostream* out)
{
    *out << row.message;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, OneLineExitStatusTwoAndNothingWritten)
{
    tovrin_test::writeFile("keys.txt", GetParam().keys);
    tovrin_test::writeFile("rec.txt", GetParam().keys);
    std::filesystem::create_directories("out/folder");
    tovrin_test::writeFile("out/kept", "an earlier flight");
    std::filesystem::permissions("out/kept", std::filesystem::perms::owner_read);
    std::vector<std::string> arguments = GetParam().arguments;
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

    const flight_test::FlightRunResult run = flight_test::runFlight(arguments);

    EXPECT_EQ(run.errorOutput, GetParam().message);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(flight_test::filesIn("out"), (std::vector<std::string>{"folder", "kept"}));
    EXPECT_EQ(tovrin_test::readFile("out/kept"), "an earlier flight");
    EXPECT_TRUE(std::filesystem::is_empty("out/folder"));
    EXPECT_EQ(flight_test::filesIn("."), (std::vector<std::string>{"keys.txt", "out", "rec.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<BadInput>& row) { return std::string(row.param.name); });

} // namespace
