// tovrin-flight end to end without a display: three key poses to a flight file and a map, a
// recording smoothed, and what it tells on standard output.
#include "FlightRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The README's example: from the sea in the south up to the meadow, both forms of view.
const char* const threeKeys = "# time  eye x y z      view\n"
                              "0       12.5 3.0 38    at 12.5 1.5 12.5   # the island ahead\n"
                              "8       18.0 2.5 22    at 12 1.8 12\n"
                              "16      14.0 3.0 14    yaw 270 -10        # west, over the meadow\n";

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(FlightProgram, ThreeKeysMakeAFlightAndAMap)
{
    tovrin_test::writeFile("keys.txt", threeKeys);
    const flight_test::FlightRunResult run = flight_test::runFlight({"keys.txt", "--map", "map.png"});
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, "");

    const std::vector<std::string> flight = linesOf(tovrin_test::readFile("flight.txt"));
    ASSERT_EQ(flight.size(), 1601u);
    // The first and last keys exactly (both clear of the ground: nothing lifted), the last at rest.
    EXPECT_EQ(flight.front(), "0.000000 12.50000 3.00000 38.00000 180.0000 -3.3665");
    EXPECT_EQ(flight.back(), "16.000000 14.00000 3.00000 14.00000 270.0000 -10.0000");
    EXPECT_EQ(tovrin_test::readFile("map.png").substr(1, 3), "PNG");
    EXPECT_EQ(flight_test::filesIn("."), (std::vector<std::string>{"flight.txt", "keys.txt", "map.png"}));

    const std::vector<std::string> told = linesOf(run.output);
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told[0].substr(0, 60), "tovrin-flight: flight.txt: 1601 samples from 0.00 to 16.00 s");
    EXPECT_EQ(told.back(), "tovrin-flight: map.png: the map of the flight");
}

TEST(FlightProgram, RateAndOutputAsAsked)
{
    tovrin_test::writeFile("keys.txt", threeKeys);
    const flight_test::FlightRunResult run = flight_test::runFlight({"keys.txt", "--rate", "30", "--out", "mine.txt"});
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    const std::vector<std::string> flight = linesOf(tovrin_test::readFile("mine.txt"));
    ASSERT_EQ(flight.size(), 481u);
    EXPECT_EQ(flight[30].substr(0, 9), "1.000000 ");
}

// Under nohup SIGHUP is ignored: the flight and its map are written however often it comes.
TEST(FlightProgram, IgnoredHangUpStaysIgnored)
{
    tovrin_test::writeFile("keys.txt", "0 12.5 4 40 yaw 180 -5\n200 12.5 4 20 yaw 180 -5\n");
    std::signal(SIGHUP, SIG_IGN); // inherited by the program, as nohup does
    const flight_test::FlightRunResult run =
        flight_test::runFlight({"keys.txt", "--rate", "1000", "--map", "map.png"}, SIGHUP);
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(linesOf(tovrin_test::readFile("flight.txt")).size(), 200001u);
    EXPECT_EQ(flight_test::filesIn("."), (std::vector<std::string>{"flight.txt", "keys.txt", "map.png"}));
}

TEST(FlightProgram, SmoothsARecording)
{
    // A recording as a slow machine writes it: one pose about every 0.9 s, turning from 180 round to 200.
    std::string recording;
    for (int k = 0; k <= 10; ++k) {
        char line[96];
        std::snprintf(line, sizeof line, "%g %g 4 %g %g -5\n", k * 0.9 + 0.013 * (k % 3), 12.5 + 0.3 * k, 40.0 - 1.5 * k,
                      180.0 + 2.0 * k);
        recording += line;
    }
    tovrin_test::writeFile("camera_recorded.txt", recording);
    const flight_test::FlightRunResult run = flight_test::runFlight({"--smooth", "camera_recorded.txt"});
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_NE(run.output.find("tovrin-flight: camera_recorded.txt: kept 11 of 11 recorded poses as keys (at least 0.5 s "
                              "apart); the recorded eye lies within 0.000 of the curve"),
              std::string::npos)
        << run.output;
    const std::vector<std::string> flight = linesOf(tovrin_test::readFile("flight.txt"));
    // A sample every 0.01 s from 0 to 9.01, and one on the last pose at 9.013 s.
    EXPECT_EQ(flight.size(), 903u);
}

} // namespace
