// tovrin-flight end to end without a display: three key poses to a flight file and a map, the
// shipped keys giving the flight they always gave, keys with holds and eases, the pictures in
// every format, a recording fitted, and what it tells on standard output.
#include "FlightRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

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

// The SHA-256 of a file, by the system's sha256sum.
std::string sha256Of(const std::string& path)
{
    std::FILE* pipe = popen(("sha256sum " + path).c_str(), "r");
    char digest[65] = {};
    const bool read = pipe != nullptr && std::fread(digest, 1, 64, pipe) == 64;
    if (pipe != nullptr)
        pclose(pipe);
    return read ? digest : "";
}

TEST(FlightProgram, TheShippedKeysGiveTheFlightTheyAlwaysGave)
{
    // Keys with no timing of their own: the same bytes as before keys could have any, at the
    // start-up flight's rate and at the default one.
    const struct {
        const char* rate;
        const char* sha256;
    } rows[] = {{"60", "a05e08051ef10269d37ebccf9cb97f48484f38f6cc5c4d14e74fb1803f39b6da"},
                {"100", "c62ab76f5f94223eb8442b72d629bb361e7afde79fc6840df31ee94506d06b35"}};
    for (const auto& row : rows) {
        const flight_test::FlightRunResult run =
            flight_test::runFlight({tovrin_test::sourceDir() + "/tools/flight_keys.txt", "--rate", row.rate});
        ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
        EXPECT_EQ(sha256Of("flight.txt"), row.sha256) << "at " << row.rate << " a second";
    }
}

TEST(FlightProgram, HoldsAndEasesReachTheFlightAndItsPictures)
{
    tovrin_test::writeFile("keys.txt", "0  12.5 3.0 38  at 12.5 1.5 12.5  ease in\n"
                                       "8  18.0 2.5 22  at 12 1.8 12  hold 2.5 linear\n"
                                       "12 17.0 2.5 16  at 12 1.8 12\n"
                                       "16 14.0 3.0 14  yaw 270 -10  hold 1\n");
    // Each picture in each format, told apart by its first bytes.
    const struct {
        const char* extension;
        std::string magic;
    } formats[] = {{"png", "\x89PNG"}, {"svg", "<?xml"}, {"pdf", "%PDF-"}};
    for (const auto& format : formats) {
        const std::string map = std::string("map.") + format.extension, profile = std::string("profile.") + format.extension;
        const flight_test::FlightRunResult run = flight_test::runFlight({"keys.txt", "--map", map, "--profile", profile});
        ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
        EXPECT_EQ(tovrin_test::readFile(map).substr(0, format.magic.size()), format.magic) << map;
        EXPECT_EQ(tovrin_test::readFile(profile).substr(0, format.magic.size()), format.magic) << profile;
        EXPECT_NE(run.output.find("tovrin-flight: " + profile + ": the flight's speed and height over time"),
                  std::string::npos)
            << run.output;
    }
    // 16 s of keys and 3.5 s of holds; the last key held to the end.
    const std::vector<std::string> flight = linesOf(tovrin_test::readFile("flight.txt"));
    ASSERT_EQ(flight.size(), 1951u);
    std::string lastHeld = flight[1950];
    EXPECT_EQ(flight[1850], lastHeld.replace(0, 9, "18.500000"));
    EXPECT_EQ(flight.back().substr(10), "14.00000 3.00000 14.00000 270.0000 -10.0000");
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
    EXPECT_NE(run.output.find("tovrin-flight: camera_recorded.txt: fitted a smooth flight to 11 recorded poses: the "
                              "recorded eye lies within "),
              std::string::npos)
        << run.output;
    const std::vector<std::string> flight = linesOf(tovrin_test::readFile("flight.txt"));
    // A sample every 0.01 s from 0 to 9.01, and one on the last pose at 9.013 s.
    EXPECT_EQ(flight.size(), 903u);
}

TEST(FlightProgram, ARecordedZigZagBecomesASteadyFlight)
{
    // One pose a second, weaving 0.2 to either side and surging 0.3 back and forth about a
    // straight line at 1.2 units a second; the view swings 3 degrees either way. Through every
    // pose the eye would slow to 0.6 of its mean speed each time it surges back.
    std::vector<std::vector<double>> poses;
    std::string recording;
    for (int k = 0; k <= 20; ++k) {
        const double side = k % 2 == 0 ? 1.0 : -1.0;
        poses.push_back({double(k), 12.5 + 0.2 * side, 4.0, 40.0 - 1.2 * k + 0.3 * side, 180.0 + 3.0 * side, -5.0});
        char line[96];
        std::snprintf(line, sizeof line, "%g %g %g %g %g %g\n", poses.back()[0], poses.back()[1], poses.back()[2],
                      poses.back()[3], poses.back()[4], poses.back()[5]);
        recording += line;
    }
    tovrin_test::writeFile("rec.txt", recording);
    const double tolerance = 0.4, viewTolerance = 2.0;
    const flight_test::FlightRunResult run = flight_test::runFlight({"--smooth", "rec.txt", "--tolerance", "0.4"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;

    std::vector<std::vector<double>> samples;
    for (const std::string& line : linesOf(tovrin_test::readFile("flight.txt"))) {
        std::istringstream in(line);
        std::vector<double> values(6);
        for (double& value : values)
            in >> value;
        samples.push_back(values);
    }
    ASSERT_EQ(samples.size(), 2001u);
    // Within the tolerance of every recorded eye and view (the sample at its time, 100 a second),
    // up to the file's rounding.
    constexpr double radians = 3.14159265358979 / 180.0;
    const auto direction = [&](double yaw, double pitch) {
        return std::vector<double>{std::cos(pitch * radians) * std::sin(yaw * radians), std::sin(pitch * radians),
                                   std::cos(pitch * radians) * std::cos(yaw * radians)};
    };
    for (const std::vector<double>& pose : poses) {
        const std::vector<double>& s = samples[size_t(pose[0] * 100)];
        ASSERT_EQ(s[0], pose[0]);
        EXPECT_LT(std::hypot(s[1] - pose[1], s[2] - pose[2], s[3] - pose[3]), tolerance + 1e-4) << "at " << pose[0];
        const std::vector<double> a = direction(s[4], s[5]), b = direction(pose[4], pose[5]);
        const double turn = std::acos(std::min(1.0, a[0] * b[0] + a[1] * b[1] + a[2] * b[2])) / radians;
        EXPECT_LT(turn, viewTolerance + 1e-3) << "at " << pose[0];
    }
    // Steady: between the first and the last pose the speed never falls below 0.9 of its mean.
    std::vector<double> speeds;
    for (size_t k = 1; k < samples.size(); ++k)
        speeds.push_back(std::hypot(samples[k][1] - samples[k - 1][1], samples[k][2] - samples[k - 1][2],
                                    samples[k][3] - samples[k - 1][3]) /
                         (samples[k][0] - samples[k - 1][0]));
    double mean = 0.0;
    for (double speed : speeds)
        mean += speed / speeds.size();
    EXPECT_GT(*std::min_element(speeds.begin(), speeds.end()), 0.9 * mean) << "mean " << mean;
    // The report states the largest deviation, within the tolerance.
    const size_t stated = run.output.find("the recorded eye lies within ");
    ASSERT_NE(stated, std::string::npos) << run.output;
    EXPECT_LE(std::stod(run.output.substr(stated + 29)), tolerance) << run.output;
}

} // namespace
