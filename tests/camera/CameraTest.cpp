// Camera tests: start pose and projection, record-mode flight, its box and the record file,
// yaw and pitch limits, and what a mode switch keeps. Playback is in CameraPlaybackTest.cpp, the
// light view and the light's orbit in CameraLightTest.cpp.
#include "camera/CameraTestSupport.h"

#include "support/TestMatrices.h"
#include "support/TestPaths.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace camera_test;
using tovrin_test::readFile;
using tovrin_test::sameMatrix;

namespace {

// Splits text at each newline; getline drops the newline, keeps a last line that lacks one and
// yields nothing for empty text, so the size counts the records in a file.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace

TEST(Camera, StartsInPlaybackAtTheStartPose)
{
    // The clock is held at 7 before the camera is taken, and the test expects startTime to read
    // exactly that 7.0.
    setClock(7.0);
    const Camera& camera = Camera::instance();
    // The numbering callers of setMode have always passed: 0 records, 1 replays.
    EXPECT_EQ(Camera::recordMode, 0);
    EXPECT_EQ(Camera::playbackMode, 1);
    EXPECT_EQ(camera.mode, Camera::playbackMode);
    EXPECT_EQ(camera.startTime, 7.0);
    EXPECT_EQ(camera.nextSampleTime, 0.0);
    expectPose(camera, {0, 5, 10, 180, 0});
    EXPECT_EQ(camera.strafeSpeed, 0.0f);
    EXPECT_EQ(camera.verticalSpeed, 0.0f);
    EXPECT_EQ(camera.forwardSpeed, 0.0f);
    for (const Matrix4* m : {&camera.view, &camera.previousView, &camera.savedView, &camera.savedProjection,
                             &camera.lightViewProjection})
        EXPECT_TRUE(sameMatrix(*m, Matrix4()));

    // 45 degrees, aspect 1.33 (not 4/3), near 0.1 as a float, far 100.
    const double f = 1.0 / std::tan(22.5 * 3.14159265358979323846 / 180.0);
    // Widened from the float 0.1f, the same rounded near the camera uses; with f ≈ 2.41421 this
    // gives (0,0) ≈ 1.81520, (2,2) ≈ -1.00200 and (2,3) ≈ -0.20020.
    const double near = 0.1f;
    EXPECT_FLOAT_EQ(camera.projection(0, 0), static_cast<float>(f / 1.33));
    EXPECT_FLOAT_EQ(camera.projection(1, 1), static_cast<float>(f));
    EXPECT_FLOAT_EQ(camera.projection(2, 2), static_cast<float>(-(100.0 + near) / (100.0 - near)));
    EXPECT_FLOAT_EQ(camera.projection(2, 3), static_cast<float>(-2.0 * 100.0 * near / (100.0 - near)));
    // Read by flat index, which matches the (row, column) checks above only with column-major
    // storage: [11] is row 3, column 2, whose -1 copies -z into w for the divide, and [15] leaves
    // w no constant term.
    EXPECT_EQ(camera.projection[11], -1.0f);
    EXPECT_EQ(camera.projection[15], 0.0f);
}

TEST(Camera, RecordModeMovesRelativeToTheView)
{
    const float step = 0.027f; // one key's 0.01 times the per-frame factor 2.7
    // At pitch 45 a forward step splits evenly between up and -z: 0.027 / sqrt 2 ≈ 0.01909 each.
    const float diagonal = step / std::sqrt(2.0f);
    struct Case {
        const char* what;
        double yaw, pitch;
        float strafe, vertical, forward;
        Vector3 expectedMove;
    };
    // Positive strafe at yaw 180 moves toward -x. The last case shows strafe and vertical each
    // taking the full step at once, so that diagonal goes sqrt 2 times farther than one key.
    const Case cases[] = {
        {"forward at yaw 180 goes to -z", 180, 0, 0, 0, 0.01f, {0, 0, -step}},
        {"positive strafe at yaw 180 goes to -x", 180, 0, 0.01f, 0, 0, {-step, 0, 0}},
        {"negative strafe at yaw 180 goes to +x", 180, 0, -0.01f, 0, 0, {step, 0, 0}},
        {"vertical goes up", 180, 0, 0, 0.01f, 0, {0, step, 0}},
        {"forward at yaw 90 goes to +x", 90, 0, 0, 0, 0.01f, {step, 0, 0}},
        {"forward follows the pitch", 180, 45, 0, 0, 0.01f, {0, diagonal, -diagonal}},
        {"strafe and vertical combine unnormalised", 180, 0, 0.01f, 0.01f, 0, {-step, step, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // recordingCamera zeroes the speeds, so only this case's single addMovement moves the
        // camera on its one update.
        Camera& camera = recordingCamera({0, 5, 10, c.yaw, c.pitch});
        camera.addMovement(c.strafe, c.vertical, c.forward);
        camera.update();
        EXPECT_NEAR(camera.position.x - 0.0f, c.expectedMove.x, 2e-6f);
        EXPECT_NEAR(camera.position.y - 5.0f, c.expectedMove.y, 2e-6f);
        EXPECT_NEAR(camera.position.z - 10.0f, c.expectedMove.z, 2e-6f);
    }

    // W and S held together: the accumulator goes back to where it was.
    Camera& camera = recordingCamera({0, 5, 10, 180, 0});
    camera.addMovement(0, 0, 0.01f);
    camera.addMovement(0, 0, -0.01f);
    // addMovement adds to the stored speed, so opposite keys cancel to exactly zero instead of the
    // later one winning.
    EXPECT_EQ(camera.forwardSpeed, 0.0f);

    // At yaw 180, pitch 0 the view looks along -z: a point ahead lands on the view axis.
    camera.update();
    const float ahead[4] = {camera.position.x, camera.position.y, camera.position.z - 3.0f, 1.0f};
    float seen[4];
    // The view maps world to eye space: the point 3 ahead comes out at (0, 0, -3).
    transform(camera.view, ahead, seen);
    EXPECT_NEAR(seen[0], 0.0f, 1e-5f);
    EXPECT_NEAR(seen[1], 0.0f, 1e-5f);
    EXPECT_NEAR(seen[2], -3.0f, 1e-5f);
}

// The cases show the box: x and z within ±50, y from 1 to 30. One frame of forward 1 moves 2.7, so
// from 49.9 the camera would reach 52.6 and stops at 50; from y 1.1 a step down stops at 1.
TEST(Camera, RecordModeStaysInsideTheBox)
{
    struct Case {
        Pose start;
        float strafe, vertical, forward;
        Vector3 expected;
    };
    // In the dive y would fall by 2.7·sin 80 ≈ 2.66 to about -1.16 and is held at 1, while z still
    // moves 2.7·cos 80 ≈ 0.469 toward -z: each axis is clamped on its own.
    const Case cases[] = {
        {{49.9f, 5, 0, 90, 0}, 0, 0, 1, {50, 5, 0}},
        {{-49.9f, 5, 0, 270, 0}, 0, 0, 1, {-50, 5, 0}},
        {{0, 5, 49.9f, 0, 0}, 0, 0, 1, {0, 5, 50}},
        {{0, 5, -49.9f, 180, 0}, 0, 0, 1, {0, 5, -50}},
        {{0, 29.9f, 0, 180, 0}, 0, 1, 0, {0, 30, 0}},
        {{0, 1.1f, 0, 180, 0}, 0, -1, 0, {0, 1, 0}},
        // Diving steeply: stops on the floor, keeps moving ahead.
        {{0, 1.5f, 0, 180, -80}, 0, 0, 1, {0, 1, -2.7f * std::cos(80.0f * 3.14159265f / 180.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.start.x << ", " << c.start.y << ", " << c.start.z << ")");
        Camera& camera = recordingCamera(c.start);
        camera.addMovement(c.strafe, c.vertical, c.forward);
        camera.update();
        EXPECT_NEAR(camera.position.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(camera.position.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(camera.position.z, c.expected.z, 1e-5f);
    }
}

TEST(Camera, RecordWritesOneLinePerFrame)
{
    setClock(2.0);
    // Each update appends one line: seconds since startTime, then x, y, z, yaw and pitch with six
    // significant digits, so 1.23456789 shows as 1.23457.
    Camera& camera = recordingCamera({1.23456789f, 5, -3.5f, 180, 12.5});
    EXPECT_EQ(camera.startTime, 2.0);
    EXPECT_EQ(readFile("camera_recorded.txt"), "");

    setClock(2.25);
    camera.update();
    // 1236.5678 − 2.0 = 1234.5678, written as 1234.57; the yaw 359.999999 is written as 360 by the
    // same rounding, not wrapped to 0.
    setClock(1236.5678);
    camera.yaw = 359.999999;
    camera.update();
    EXPECT_EQ(readFile("camera_recorded.txt"), "0.25 1.23457 5 -3.5 180 12.5\n"
                                               "1234.57 1.23457 5 -3.5 360 12.5\n");

    // Entering record again (as F5's press and release both do) starts the file anew.
    camera.setMode(Camera::recordMode);
    EXPECT_EQ(readFile("camera_recorded.txt"), "");
    camera.update();
    EXPECT_EQ(lines(readFile("camera_recorded.txt")).size(), 1u);
}

TEST(Camera, YawWrapsAndPitchIsClamped)
{
    Camera& camera = Camera::instance();
    struct Case {
        double start;
        float delta;
        double expected;
    };
    // Yaw wraps into [0, 360): 359 + 2 = 361 becomes 1, 0 − 1 becomes 359, and 350 + 10 = 360
    // becomes 0.
    const Case yawCases[] = {
        {359, 2, 1}, {0, -1, 359}, {350, 10, 0}, {10, -10, 0}, {180, -90, 90}, {0, 359.5f, 359.5},
    };
    for (const Case& c : yawCases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.start << " + " << c.delta);
        camera.yaw = c.start;
        camera.addYaw(c.delta);
        EXPECT_DOUBLE_EQ(camera.yaw, c.expected);
    }
    // Pitch is clamped to ±89.5: 89 + 1 stops at 89.5, 0 − 200 at −89.5, and a step back from the
    // limit (−89.5 + 0.5) moves freely.
    const Case pitchCases[] = {
        {0, 45, 45}, {89, 1, 89.5}, {89.5, 0.1f, 89.5}, {-89, -1, -89.5}, {0, -200, -89.5}, {-89.5, 0.5f, -89},
    };
    for (const Case& c : pitchCases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.start << " + " << c.delta);
        camera.pitch = c.start;
        camera.addPitch(c.delta);
        EXPECT_DOUBLE_EQ(camera.pitch, c.expected);
    }
}

TEST(Camera, ModeSwitchKeepsPoseAndInput)
{
    setClock(0.0);
    Camera& camera = recordingCamera({3, 4, 5, 45, 10});
    camera.addMovement(0.01f, 0.02f, 0.03f);
    setClock(6.0);
    // No update ran since the speeds were set; switching at clock 6 restarts startTime at 6 while
    // the pose and the three speeds carry over unchanged.
    camera.setMode(Camera::playbackMode);
    expectPose(camera, {3, 4, 5, 45, 10});
    EXPECT_EQ(camera.strafeSpeed, 0.01f);
    EXPECT_EQ(camera.verticalSpeed, 0.02f);
    EXPECT_EQ(camera.forwardSpeed, 0.03f);
    EXPECT_EQ(camera.mode, Camera::playbackMode);
    EXPECT_EQ(camera.startTime, 6.0);
}
