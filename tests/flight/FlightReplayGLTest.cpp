// A flight made by tovrin-flight replays in Tovrin: in a stepped replay, the frame at a key's
// time shows the view from that key, compared by PSNR with a frame drawn with the camera placed
// at the key pose itself (same clock, so the same light).
#include "FlightRun.h"

#include "app/SteppedReplay.h"
#include "camera/Camera.h"
#include "platform/WindowLayer.h"
#include "support/GLTestContext.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

namespace {

const char* const keys = "0  12.5 3.0 38  at 12.5 1.5 12.5\n"
                         "8  18.0 2.5 22  at 12 1.8 12\n"
                         "16 14.0 3.0 14  yaw 270 -10\n";

double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    double sum = 0.0;
    for (size_t k = 0; k < a.size(); ++k)
        sum += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
    if (sum == 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 / (sum / a.size()));
}

// A flight that holds one pose from before the start to long after.
std::string heldPose(double x, double y, double z, double yaw, double pitch)
{
    char text[160];
    std::snprintf(text, sizeof text, "-1 %.5f %.5f %.5f %.4f %.4f\n1000 %.5f %.5f %.5f %.4f %.4f\n", x, y, z, yaw, pitch,
                  x, y, z, yaw, pitch);
    return text;
}

class FlightReplayGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"shaders", "textures", "models"})
            std::filesystem::create_directory_symlink(tovrin_test::runDir() + "/" + folder, folder);
    }
    void TearDown() override { tovrin_test::expectNoGLErrors(); }

    // Replays `file` from its start and returns the frame at flight time `time`.
    std::vector<unsigned char> frame(const std::string& file, double time)
    {
        glfwSetTime(0.0);
        Camera::playbackFileName = file;
        Camera::instance().setMode(Camera::playbackMode);
        return replay->drawAndReadFrameAt(time);
    }

    std::unique_ptr<SteppedReplay> replay;
};

TEST_F(FlightReplayGLTest, FrameAtAKeyTimeShowsTheKeyView)
{
    tovrin_test::writeFile("keys.txt", keys);
    const flight_test::FlightRunResult run = flight_test::runFlight({"keys.txt"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    // The key poses as the camera takes them: the look-at key through the camera's own pi.
    const double degrees = 180.0 / 3.14159265;
    const double yaw8 = std::atan2(12.0 - 18.0, 12.0 - 22.0) * degrees + 360.0;
    const double pitch8 = std::atan2(1.8 - 2.5, std::hypot(12.0 - 18.0, 12.0 - 22.0)) * degrees;
    tovrin_test::writeFile("key8.txt", heldPose(18, 2.5, 22, yaw8, pitch8));
    tovrin_test::writeFile("key16.txt", heldPose(14, 3, 14, 270, -10));

    ReplaySettings settings;
    settings.width = 320;
    settings.height = 240;
    settings.flightFile = "flight.txt";
    replay.reset(new SteppedReplay(settings));
    tovrin_test::collectGLErrorsOnCurrentContext();

    // Measured: both key frames identical to the key pose's (infinite PSNR: the keys are clear of
    // the ground, so nothing lifts them); a tenth of a second before the key, 26.3 dB.
    const double atKey8 = psnr(frame("flight.txt", 8.0), frame("key8.txt", 8.0));
    const double nearKey8 = psnr(frame("flight.txt", 7.9), frame("key8.txt", 8.0));
    const double atKey16 = psnr(frame("flight.txt", 16.0), frame("key16.txt", 16.0));
    std::printf("PSNR at the key of 8 s %.1f dB (0.1 s before it %.1f dB), at the key of 16 s %.1f dB\n", atKey8,
                nearKey8, atKey16);
    EXPECT_GE(atKey8, 50.0);
    EXPECT_LT(nearKey8, 35.0);
    EXPECT_GE(atKey16, 50.0);
}

} // namespace
