// The start-up flight: its timing, an eye that never dips into the ground or the water, smooth
// motion without jumps, and the file replayed by the real camera pose for pose.
#include "FlightPath.h"
#include "IslandShape.h"

#include "platform/WindowLayer.h"
#include "camera/Camera.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tovrin_tools;

TEST(FlightPath, SamplesTheWholeFlightAtAFixedRate)
{
    const std::vector<CameraSample> samples = buildFlight();
    ASSERT_EQ(samples.size(), size_t(kFlightSeconds * kFlightSampleRate) + 1);
    EXPECT_EQ(samples.front().time, 0.0);
    EXPECT_NEAR(samples.back().time, kFlightSeconds, 1e-9);
    for (size_t k = 1; k < samples.size(); ++k)
        ASSERT_NEAR(samples[k].time - samples[k - 1].time, 1.0 / kFlightSampleRate, 1e-9);
}

TEST(FlightPath, EyeStaysAboveGroundAndWater)
{
    float lowestOverWater = 1e9f;
    for (const CameraSample& s : buildFlight()) {
        const float surface = std::max(groundHeight(s.x, s.z), 0.0f);
        ASSERT_GE(s.y - surface, kGroundClearance) << "at " << s.time << " s";
        if (groundHeight(s.x, s.z) < 0.0f)
            lowestOverWater = std::min(lowestOverWater, s.y);
    }
    // The flight skims the water low enough for its mirror image to fill the view.
    EXPECT_LT(lowestOverWater, 0.6f);
}

TEST(FlightPath, MovesWithoutJumps)
{
    const std::vector<CameraSample> samples = buildFlight();
    for (size_t k = 1; k < samples.size(); ++k) {
        const CameraSample& a = samples[k - 1];
        const CameraSample& b = samples[k];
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
    const CameraSample& last = samples.back();
    const CameraSample& before = samples[samples.size() - 2];
    EXPECT_NEAR(last.x, before.x, 1e-3f);
    EXPECT_NEAR(last.z, before.z, 1e-3f);
}

TEST(FlightPath, CameraReplaysTheFile)
{
    const std::vector<CameraSample> samples = buildFlight();
    tovrin_test::writeFile("camera.txt", flightText(samples));
    WindowLayer::holdClock(true);
    glfwSetTime(0.0);
    Camera& camera = Camera::instance();
    // Playback shows the first sample not earlier than the elapsed time.
    for (double time : {0.005, 3.002, 20.005, 44.99, 89.995}) {
        glfwSetTime(time);
        camera.update();
        const auto shown = std::find_if(samples.begin(), samples.end(), [&](const CameraSample& s) { return s.time >= time; });
        ASSERT_NE(shown, samples.end());
        const CameraSample& s = *shown;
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
