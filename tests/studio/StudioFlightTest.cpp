// StudioFlight: the studio poses the camera from its samples itself, so its lookup must give the
// pose the camera's own playback shows at every time, and a key file must become the very flight
// tovrin-flight writes for it.
#include "StudioFlight.h"

#include "FlightRun.h"
#include "camera/Camera.h"
#include "platform/WindowLayer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

using tovrin_test::readFile;
using tovrin_test::runDir;
using tovrin_test::writeFile;

namespace {

// Three keys at 0, 2.5 and 5 seconds behind a comment line, mixing the "yaw" and "at" forms; the
// second test expects exactly these times back in keyTimes.
const char* const keys = "# a loop over the island\n"
                         "0 5 6 20 yaw 180 -5\n"
                         "2.5 12 7 12 at 12 2 0\n"
                         "5 20 6 5 yaw 270 -10\n";

// Poses are compared with EXPECT_EQ, not within a tolerance, so poseAt must repeat the camera
// playback's arithmetic bit for bit. The times probe just after a sample (0.0500001), between the
// two equal poses at 0.3 and 0.31 (0.305), and past the last sample at 0.9 (1.5 and 30), where
// poseAt must still succeed.
TEST(StudioFlightTest, PosesAsTheCamerasPlaybackAtEveryTime)
{
    // Uneven steps, a repeated pose and a last sample before the end of the asked times.
    writeFile("flight.txt", "0 1 2 3 10 1\n0.05 2 2 3 20 2\n0.3 3 2 3 30 3\n0.31 3 2 3 30 3\n0.9 4 5 6 40 4\n");
    StudioFlight flight;
    std::string error;
    ASSERT_TRUE(loadFlightFile("flight.txt", flight, error)) << error;

    // The window clock is held and set by hand before each camera.update, so the camera and poseAt
    // are asked the very same time.
    WindowLayer::holdClock(true);
    glfwSetTime(0.0);
    Camera::playbackFileName = "flight.txt";
    Camera& camera = Camera::instance();
    for (double time : {1e-6, 0.01, 0.05, 0.0500001, 0.2, 0.3, 0.305, 0.5, 0.9, 1.5, 30.0}) {
        glfwSetTime(time);
        camera.update();
        FlightSample pose{};
        ASSERT_TRUE(flight.poseAt(time, pose));
        EXPECT_EQ(pose.x, camera.position.x) << "at " << time;
        EXPECT_EQ(pose.yaw, camera.yaw) << "at " << time;
        EXPECT_EQ(pose.pitch, camera.pitch) << "at " << time;
    }
    // The length is the last sample's time, 0.9, not the latest time asked.
    EXPECT_DOUBLE_EQ(flight.length(), 0.9);
}

TEST(StudioFlightTest, KeysBecomeTheFlightTovrinFlightWrites)
{
    writeFile("keys.txt", keys);
    // tovrin-flight writes its flight for keys.txt to written.txt; on a nonzero exit its error
    // output is shown.
    const flight_test::FlightRunResult run = flight_test::runFlight({"keys.txt", "--out", "written.txt"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    const std::vector<FlightSample> written = samplesFromText(readFile("written.txt"));

    StudioFlight flight;
    std::string error;
    ASSERT_TRUE(loadKeyFile("keys.txt", runDir() + "/textures/level1.png", flight, error)) << error;
    // Same sample count first, then each time, height and yaw must be equal exactly, not merely
    // close.
    ASSERT_EQ(flight.samples.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(flight.samples[i].time, written[i].time);
        EXPECT_EQ(flight.samples[i].y, written[i].y) << "sample " << i;
        EXPECT_EQ(flight.samples[i].yaw, written[i].yaw) << "sample " << i;
    }
    EXPECT_EQ(flight.keyTimes, (std::vector<double>{0.0, 2.5, 5.0}));
    // Ctrl+Left / Right: from between keys, and from on a key.
    EXPECT_DOUBLE_EQ(flight.keyAfter(1.0), 2.5);
    // From on a key, keyAfter gives the next key and keyBefore the one before; at the last key,
    // 5.0, keyAfter stays at 5.0.
    EXPECT_DOUBLE_EQ(flight.keyAfter(2.5), 5.0);
    EXPECT_DOUBLE_EQ(flight.keyBefore(2.5), 0.0);
    EXPECT_DOUBLE_EQ(flight.keyBefore(4.0), 2.5);
    EXPECT_DOUBLE_EQ(flight.keyAfter(5.0), 5.0);
}

TEST(StudioFlightTest, ABrokenFileIsOneLineNamingFileAndCause)
{
    struct Case {
        const char* name;
        const char* text;  // null: no file
        bool keyFile;
        const char* expected;
    };
    // Each expected text is a prefix of the error: "gone.txt:2: " demands the line number of the
    // faulty line, while "one key" only demands the file name.
    const Case cases[] = {
        {"missing flight", nullptr, false, "gone.txt: cannot read: No such file or directory"},
        {"flight with a bad line", "0 1 2 3 4 5\n0.1 1 2 x 4 5\n", false, "gone.txt:2: "},
        {"empty flight", "\n", false, "gone.txt: holds no sample"},
        {"missing keys", nullptr, true, "gone.txt: cannot read: No such file or directory"},
        {"one key", "0 5 6 20 yaw 180 -5\n", true, "gone.txt"},
        {"keys going back", "1 5 6 20 yaw 180 -5\n0.5 6 6 20 yaw 180 -5\n", true, "gone.txt:2: "},
        {"key under water", "0 5 -2 20 yaw 180 -5\n1 6 6 20 yaw 180 -5\n", true, "gone.txt:1: "},
    };
    for (const Case& c : cases) {
        // Removed first so a case without text finds no file left by the case before it.
        std::remove("gone.txt");
        if (c.text != nullptr)
            writeFile("gone.txt", c.text);
        StudioFlight flight;
        std::string error;
        const bool loaded = c.keyFile ? loadKeyFile("gone.txt", runDir() + "/textures/level1.png", flight, error)
                                      : loadFlightFile("gone.txt", flight, error);
        EXPECT_FALSE(loaded) << c.name;
        // rfind at position 0 is a starts-with test: the error must begin with the expected
        // prefix.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.name << ": " << error;
        // A message holding a line feed would not be the one line a broken file must give.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

} // namespace
