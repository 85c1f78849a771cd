// Camera tests: start pose and projection, record-mode flight and its box, the record file,
// playback timing against the window library's clock (held still and stepped by the test),
// yaw/pitch limits, the light view and the light's orbit.
#include "camera/Camera.h"

#include "app/WindowLayer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using tovrin_test::readFile;
using tovrin_test::writeFile;

namespace {

struct Pose {
    float x, y, z;
    double yaw, pitch;
};

// The clock stands still at `time` until the next call, so every elapsed time is exact.
void setClock(double time)
{
    WindowLayer::holdClock(true);
    glfwSetTime(time);
}

void expectPose(const Camera& camera, const Pose& expected, float tolerance = 0.0f)
{
    EXPECT_NEAR(camera.position.x, expected.x, tolerance);
    EXPECT_NEAR(camera.position.y, expected.y, tolerance);
    EXPECT_NEAR(camera.position.z, expected.z, tolerance);
    EXPECT_NEAR(camera.yaw, expected.yaw, tolerance);
    EXPECT_NEAR(camera.pitch, expected.pitch, tolerance);
}

void expectMatrixEq(const Matrix4& actual, const Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual[i], expected[i]) << "index " << i;
}

// M * (x, y, z, w).
void transform(const Matrix4& m, const float in[4], float out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m(r, 0) * in[0] + m(r, 1) * in[1] + m(r, 2) * in[2] + m(r, 3) * in[3];
}

// Puts the camera into record mode at rest with the given pose.
Camera& recordingCamera(const Pose& pose)
{
    Camera& camera = Camera::instance();
    camera.setMode(Camera::recordMode);
    camera.position = Vector3(pose.x, pose.y, pose.z);
    camera.yaw = pose.yaw;
    camera.pitch = pose.pitch;
    camera.strafeSpeed = camera.verticalSpeed = camera.forwardSpeed = 0.0f;
    return camera;
}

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
        expectMatrixEq(*m, Matrix4());

    // 45 degrees, aspect 1.33 (not 4/3), near 0.1 as a float, far 100.
    const double f = 1.0 / std::tan(22.5 * 3.14159265358979323846 / 180.0);
    const double near = 0.1f;
    EXPECT_FLOAT_EQ(camera.projection(0, 0), static_cast<float>(f / 1.33));
    EXPECT_FLOAT_EQ(camera.projection(1, 1), static_cast<float>(f));
    EXPECT_FLOAT_EQ(camera.projection(2, 2), static_cast<float>(-(100.0 + near) / (100.0 - near)));
    EXPECT_FLOAT_EQ(camera.projection(2, 3), static_cast<float>(-2.0 * 100.0 * near / (100.0 - near)));
    EXPECT_EQ(camera.projection[11], -1.0f);
    EXPECT_EQ(camera.projection[15], 0.0f);
}

TEST(Camera, RecordModeMovesRelativeToTheView)
{
    const float step = 0.027f; // one key's 0.01 times the per-frame factor 2.7
    const float diagonal = step / std::sqrt(2.0f);
    struct Case {
        const char* what;
        double yaw, pitch;
        float strafe, vertical, forward;
        Vector3 expectedMove;
    };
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
    EXPECT_EQ(camera.forwardSpeed, 0.0f);

    // At yaw 180, pitch 0 the view looks along -z: a point ahead lands on the view axis.
    camera.update();
    const float ahead[4] = {camera.position.x, camera.position.y, camera.position.z - 3.0f, 1.0f};
    float seen[4];
    transform(camera.view, ahead, seen);
    EXPECT_NEAR(seen[0], 0.0f, 1e-5f);
    EXPECT_NEAR(seen[1], 0.0f, 1e-5f);
    EXPECT_NEAR(seen[2], -3.0f, 1e-5f);
}

TEST(Camera, RecordModeStaysInsideTheBox)
{
    struct Case {
        Pose start;
        float strafe, vertical, forward;
        Vector3 expected;
    };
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
    Camera& camera = recordingCamera({1.23456789f, 5, -3.5f, 180, 12.5});
    EXPECT_EQ(camera.startTime, 2.0);
    EXPECT_EQ(readFile("camera_recorded.txt"), "");

    setClock(2.25);
    camera.update();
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

TEST(Camera, PlaybackShowsTheNextDueSample)
{
    // Any whitespace separates numbers; a CRLF line end and a missing last line end are fine.
    writeFile("camera.txt", "1.0 1 2 3 10 5\n"
                            "2.0\t60 -1\n70 20 -120\r\n"
                            "3.0 7 8 9 30 15");
    setClock(0.0);
    Camera& camera = Camera::instance();
    const Pose none = {0, 0, 0, 0, 0};
    const Pose first = {1, 2, 3, 10, 5};
    const Pose second = {60, -1, 70, 20, -120}; // outside the flight box and pitch limit: shown as is
    const Pose third = {7, 8, 9, 30, 15};
    struct Step {
        double clock;
        Pose expected;
        double expectedNextSampleTime;
    };
    const Step steps[] = {
        {0.0, none, 0.0},    // no time has passed: nothing read yet
        {0.5, first, 1.0},   // runs one sample ahead of the clock
        {1.0, first, 1.0},   // not past 1.0 yet
        {1.001, second, 2.0},
        {2.0, second, 2.0},  // the 2.0 sample stays until the clock exceeds 2.0
        {2.5, third, 3.0},
        {9.0, third, 3.0},   // end of file: the last pose stays
    };
    Matrix4 lastView = camera.view;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "clock " << s.clock);
        setClock(s.clock);
        camera.update();
        expectPose(camera, s.expected);
        EXPECT_EQ(camera.nextSampleTime, s.expectedNextSampleTime);
        // The view follows the pose; the previous view is last frame's.
        expectMatrixEq(camera.previousView, lastView);
        lastView = camera.view;
    }
}

TEST(Camera, PlaybackRestartsOnEveryEntry)
{
    writeFile("camera.txt", "1 1 1 1 0 0\n2 2 2 2 0 0\n3 3 3 3 0 0\n");
    setClock(0.0);
    Camera& camera = Camera::instance();

    // A late first frame catches up through every due sample at once.
    setClock(2.5);
    camera.update();
    expectPose(camera, {3, 3, 3, 0, 0});

    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        setClock(10.0 + entry);
        camera.setMode(Camera::playbackMode);
        EXPECT_EQ(camera.nextSampleTime, 0.0);
        EXPECT_EQ(camera.startTime, 10.0 + entry);
        setClock(10.5 + entry);
        camera.update();
        expectPose(camera, {1, 1, 1, 0, 0});
    }
}

TEST(Camera, PlaybackStopsAtTheFirstUnreadableSample)
{
    struct Case {
        const char* file;
        Pose expected;
    };
    const Case cases[] = {
        {"1 1 2 3 90 10\n2 4 5", {1, 2, 3, 90, 10}},                   // cut short: not taken
        {"1 1 2 3 90 10\n2 4 5 x 0 0\n3 7 8 9 0 0\n", {1, 2, 3, 90, 10}}, // not a number: reading ends
        {"1 1 2 3 90 10\n\n\n", {1, 2, 3, 90, 10}},
        {"1 1 2 3 90 10 2 4 5 6 80 70", {4, 5, 6, 80, 70}},            // line breaks do not matter
    };
    setClock(0.0);
    Camera& camera = Camera::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile("camera.txt", c.file);
        setClock(0.0);
        camera.setMode(Camera::playbackMode);
        setClock(100.0);
        camera.update();
        camera.update();
        expectPose(camera, c.expected);
    }
}

TEST(Camera, PlaybackWithoutAFileKeepsTheLastSampleRead)
{
    // Nothing read since start: the pose is all zeros.
    setClock(0.0);
    Camera& camera = Camera::instance();
    setClock(1.0);
    camera.update();
    expectPose(camera, {0, 0, 0, 0, 0});

    // A sample read once survives record mode and a later playback without a file.
    writeFile("camera.txt", "0.5 4 5 6 70 -10\n");
    camera.setMode(Camera::playbackMode);
    setClock(2.0);
    camera.update();
    expectPose(camera, {4, 5, 6, 70, -10});

    camera.setMode(Camera::recordMode);
    camera.addMovement(0, 0, 1);
    camera.update();
    EXPECT_NE(camera.position.x, 4.0f);

    std::remove("camera.txt");
    camera.setMode(Camera::playbackMode);
    setClock(3.0);
    camera.update();
    expectPose(camera, {4, 5, 6, 70, -10});
}

TEST(Camera, ARecordedFlightReplays)
{
    setClock(0.0);
    Camera& camera = recordingCamera({0, 5, 10, 180, 0});
    camera.addMovement(0.01f, 0, 0.01f);
    std::vector<Pose> flown;
    for (int frame = 1; frame <= 3; ++frame) {
        setClock(0.1 * frame);
        camera.addYaw(7.5f);
        camera.addPitch(-3.25f);
        camera.update();
        flown.push_back({camera.position.x, camera.position.y, camera.position.z, camera.yaw, camera.pitch});
    }
    writeFile("camera.txt", readFile("camera_recorded.txt"));

    setClock(1.0);
    camera.setMode(Camera::playbackMode);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        setClock(1.0 + 0.1 * frame - 0.05);
        camera.update();
        expectPose(camera, flown[frame - 1], 1e-4f);
    }
}

TEST(Camera, YawWrapsAndPitchIsClamped)
{
    Camera& camera = Camera::instance();
    struct Case {
        double start;
        float delta;
        double expected;
    };
    const Case yawCases[] = {
        {359, 2, 1}, {0, -1, 359}, {350, 10, 0}, {10, -10, 0}, {180, -90, 90}, {0, 359.5f, 359.5},
    };
    for (const Case& c : yawCases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.start << " + " << c.delta);
        camera.yaw = c.start;
        camera.addYaw(c.delta);
        EXPECT_DOUBLE_EQ(camera.yaw, c.expected);
    }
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
    camera.setMode(Camera::playbackMode);
    expectPose(camera, {3, 4, 5, 45, 10});
    EXPECT_EQ(camera.strafeSpeed, 0.01f);
    EXPECT_EQ(camera.verticalSpeed, 0.02f);
    EXPECT_EQ(camera.forwardSpeed, 0.03f);
    EXPECT_EQ(camera.mode, Camera::playbackMode);
    EXPECT_EQ(camera.startTime, 6.0);
}

TEST(Camera, LightViewIsEnteredAndLeft)
{
    setClock(0.0);
    Camera& camera = recordingCamera({3, 4, 5, 45, 10});
    camera.update();
    const Matrix4 view = camera.view;
    const Matrix4 projection = camera.projection;

    camera.beginLightView();
    const Matrix4 lightView = lookAt(Vector3(12.5f, 1.5f, 72.5f), Vector3(12.5f, 0, 12.5f), Vector3(0, 1, 0));
    const Matrix4 lightProjection(perspective(16.0, 2.0, 40.0, 100.0));
    expectMatrixEq(camera.view, lightView);
    expectMatrixEq(camera.projection, lightProjection);
    expectMatrixEq(camera.lightViewProjection, lightProjection * lightView);
    expectMatrixEq(camera.savedView, view);
    expectMatrixEq(camera.savedProjection, projection);

    // The light looks at the middle of the terrain, which lies between its near and far planes.
    const float target[4] = {12.5f, 0, 12.5f, 1};
    float clip[4];
    transform(camera.lightViewProjection, target, clip);
    EXPECT_NEAR(clip[0] / clip[3], 0.0f, 1e-6f);
    EXPECT_NEAR(clip[1] / clip[3], 0.0f, 1e-6f);
    EXPECT_GT(clip[2] / clip[3], -1.0f);
    EXPECT_LT(clip[2] / clip[3], 1.0f);

    camera.endLightView();
    expectMatrixEq(camera.view, view);
    expectMatrixEq(camera.projection, projection);
    expectMatrixEq(camera.lightViewProjection, lightProjection * lightView);

    // The light moves with the clock, and its view with it.
    setClock(20.0);
    camera.beginLightView();
    camera.endLightView();
    EXPECT_NE(camera.lightViewProjection[12], (lightProjection * lightView)[12]);
}

TEST(Camera, LightCirclesTheTerrain)
{
    const double quarterTurn = 3.14159265358979323846 / 2.0 / 0.045;
    struct Case {
        double time;
        Vector3 expected;
    };
    const Case cases[] = {
        {0.0, {12.5f, 1.5f, 72.5f}},
        {quarterTurn, {72.5f, 30.0f, 12.5f}},
        {2 * quarterTurn, {12.5f, 1.5f, -47.5f}}, // low half of the orbit: height stays 1.5
        {3 * quarterTurn, {-47.5f, 1.5f, 12.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        setClock(c.time);
        const Vector3 p = animatedLightPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
}
