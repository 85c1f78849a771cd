// The start-up flight: its timing, an eye that never dips into the ground or the water, smooth
// motion without jumps, the file replayed by the real camera pose for pose, and what making it
// from its key file along the flight tools' curve changed.
#include "FlightPath.h"
#include "GroundClearance.h"
#include "IslandShape.h"

#include "platform/WindowLayer.h"
#include "camera/Camera.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace tovrin_tools;

namespace {

// The flight as make_flight writes it, from tools/flight_keys.txt.
std::vector<FlightSample> startupFlight()
{
    std::vector<FlightSample> samples;
    std::string error;
    EXPECT_TRUE(buildFlight(tovrin_test::sourceDir() + "/tools/flight_keys.txt", samples, error)) << error;
    return samples;
}

} // namespace

TEST(FlightPath, SamplesTheWholeFlightAtAFixedRate)
{
    const std::vector<FlightSample> samples = startupFlight();
    ASSERT_EQ(samples.size(), size_t(kFlightSeconds * kFlightSampleRate) + 1);
    EXPECT_EQ(samples.front().time, 0.0);
    EXPECT_NEAR(samples.back().time, kFlightSeconds, 1e-9);
    for (size_t k = 1; k < samples.size(); ++k)
        ASSERT_NEAR(samples[k].time - samples[k - 1].time, 1.0 / kFlightSampleRate, 1e-9);
}

TEST(FlightPath, EyeStaysAboveGroundAndWater)
{
    float lowestOverWater = 1e9f;
    for (const FlightSample& s : startupFlight()) {
        const float surface = std::max(groundHeight(s.x, s.z), 0.0f);
        ASSERT_GE(s.y - surface, GroundClearance::kClearance) << "at " << s.time << " s";
        if (groundHeight(s.x, s.z) < 0.0f)
            lowestOverWater = std::min(lowestOverWater, s.y);
    }
    // The flight skims the water low enough for its mirror image to fill the view.
    EXPECT_LT(lowestOverWater, 0.6f);
}

TEST(FlightPath, MovesWithoutJumps)
{
    const std::vector<FlightSample> samples = startupFlight();
    for (size_t k = 1; k < samples.size(); ++k) {
        const FlightSample& a = samples[k - 1];
        const FlightSample& b = samples[k];
        const float step = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        double turn = std::fabs(b.yaw - a.yaw);
        turn = std::min(turn, 360.0 - turn);
        ASSERT_LT(step, 0.1f) << "at " << b.time << " s";             // below 6 units per second
        ASSERT_LT(turn, 1.0) << "at " << b.time << " s";               // below 60 degrees per second
        ASSERT_LT(std::fabs(b.pitch - a.pitch), 0.5) << "at " << b.time << " s";
        ASSERT_GE(b.yaw, 0.0);
        ASSERT_LT(b.yaw, 360.0);
    }
    // The flight ends at rest, on the view it holds.
    const FlightSample& last = samples.back();
    const FlightSample& before = samples[samples.size() - 2];
    EXPECT_NEAR(last.x, before.x, 1e-3f);
    EXPECT_NEAR(last.z, before.z, 1e-3f);
}

TEST(FlightPath, CameraReplaysTheFile)
{
    const std::vector<FlightSample> samples = startupFlight();
    tovrin_test::writeFile("camera.txt", flightText(samples));
    WindowLayer::holdClock(true);
    glfwSetTime(0.0);
    Camera& camera = Camera::instance();
    // Playback shows the first sample not earlier than the elapsed time.
    for (double time : {0.005, 3.002, 20.005, 44.99, 89.995}) {
        glfwSetTime(time);
        camera.update();
        const auto shown = std::find_if(samples.begin(), samples.end(), [&](const FlightSample& s) { return s.time >= time; });
        ASSERT_NE(shown, samples.end());
        const FlightSample& s = *shown;
        EXPECT_NEAR(camera.position.x, s.x, 1e-4f) << "at " << time << " s";
        EXPECT_NEAR(camera.position.y, s.y, 1e-4f) << "at " << time << " s";
        EXPECT_NEAR(camera.position.z, s.z, 1e-4f) << "at " << time << " s";
        EXPECT_NEAR(camera.yaw, s.yaw, 1e-3) << "at " << time << " s";
        EXPECT_NEAR(camera.pitch, s.pitch, 1e-3) << "at " << time << " s";
    }
    // Past the end the camera holds the last pose.
    glfwSetTime(120.0);
    camera.update();
    EXPECT_NEAR(camera.position.x, samples.back().x, 1e-4f);
    EXPECT_NEAR(camera.yaw, samples.back().yaw, 1e-3);
}

// Before the key file and the shared curve, the generator had key poses, a spline and a lift of
// its own; data/startup_flight_before.txt keeps every 15th line of the camera.txt it wrote.
// Time, x and z are unchanged to the last written digit. y: the lift now fades out completely
// 0.5 above its limit instead of adding a little everywhere (0.01 a unit above, 0.0025 four
// above), which moves the eye by up to 0.025. The point looked at no longer swings back past the
// keys at 24, 59 and 67 s (the curve stops it there instead of overshooting), which turns the
// view by up to 2.44 degrees of yaw and 0.67 of pitch between 17 and 76 s; elsewhere the angles
// follow the eye's height only (pitch within 0.07 degrees).
TEST(FlightPath, MatchesTheFormerFlightWithinItsStatedChange)
{
    const std::vector<FlightSample> samples = startupFlight();
    std::istringstream before(tovrin_test::readFile(tovrin_test::sourceDir() + "/tests/tools/data/startup_flight_before.txt"));
    size_t compared = 0;
    for (std::string line; std::getline(before, line); ++compared) {
        ASSERT_LT(compared * 15, samples.size());
        const FlightSample& now = samples[compared * 15];
        std::istringstream nowWords(flightText({now})), beforeWords(line);
        std::string words[2][6];
        for (int k = 0; k < 6; ++k) {
            nowWords >> words[0][k];
            beforeWords >> words[1][k];
        }
        const double time = std::stod(words[1][0]);
        EXPECT_EQ(words[0][0], words[1][0]) << "time";
        EXPECT_EQ(words[0][1], words[1][1]) << "x at " << time << " s";
        EXPECT_EQ(words[0][3], words[1][3]) << "z at " << time << " s";
        EXPECT_LE(std::fabs(now.y - std::stod(words[1][2])), 0.02501) << "at " << time << " s";
        const bool viewChanged = time > 17.0 && time < 76.0;
        double turn = std::fabs(now.yaw - std::stod(words[1][4]));
        turn = std::min(turn, 360.0 - turn);
        EXPECT_LE(turn, viewChanged ? 2.44 : 1.5e-4) << "at " << time << " s";
        EXPECT_LE(std::fabs(now.pitch - std::stod(words[1][5])), viewChanged ? 0.68 : 0.07) << "at " << time << " s";
    }
    EXPECT_EQ(compared, 361u);
}
