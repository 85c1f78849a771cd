// The input callbacks, driven directly with 2.7 codes: which key moves the camera which way,
// press/release balance, the quit and mode keys, the unknown-action report, and mouse look
// measured from the window centre.
#include "app/Application.h"
#include "app/InputCallbacks.h"
#include "platform/WindowLayer.h"
#include "camera/Camera.h"
#include "foundation/Logger.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The callbacks run after start-up: the entry point's log thresholds, the camera in place.
class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        Logger& logger = Logger::instance();
        logger.consoleThreshold = Logger::DEBUG;
        logger.fileThreshold = Logger::ERROR;
        Camera::instance();
    }
};

struct Movement {
    float strafe, vertical, forward;
};

Movement movementOf(const Camera& camera)
{
    return {camera.strafeSpeed, camera.verticalSpeed, camera.forwardSpeed};
}

struct KeyCase {
    int code;       // 2.7 key code, as the program receives it
    int headerName; // the same key by its name in the window layer
    Movement press; // accumulator change of one press
    const char* what;
};

const KeyCase movementKeys[] = {
    {87, 'W', {0.0f, 0.0f, 0.01f}, "W forward"},
    {83, 'S', {0.0f, 0.0f, -0.01f}, "S backward"},
    {65, 'A', {0.01f, 0.0f, 0.0f}, "A left"},
    {68, 'D', {-0.01f, 0.0f, 0.0f}, "D right"},
    {32, GLFW_KEY_SPACE, {0.0f, 0.01f, 0.0f}, "Space up"},
    {289, GLFW_KEY_LCTRL, {0.0f, -0.01f, 0.0f}, "Left Ctrl down"},
};

TEST_F(Input, EachMovementKeyPushesOneAccumulatorAndItsReleaseTakesItBack)
{
    Camera& camera = Camera::instance();
    for (const KeyCase& c : movementKeys) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.code, c.headerName);
        const Movement before = movementOf(camera);

        keyCallback(c.code, 1);
        const Movement held = movementOf(camera);
        EXPECT_FLOAT_EQ(held.strafe - before.strafe, c.press.strafe);
        EXPECT_FLOAT_EQ(held.vertical - before.vertical, c.press.vertical);
        EXPECT_FLOAT_EQ(held.forward - before.forward, c.press.forward);

        keyCallback(c.code, 0);
        const Movement after = movementOf(camera);
        EXPECT_FLOAT_EQ(after.strafe, before.strafe);
        EXPECT_FLOAT_EQ(after.vertical, before.vertical);
        EXPECT_FLOAT_EQ(after.forward, before.forward);
    }
}

TEST_F(Input, OpposingKeysHeldTogetherCancel)
{
    Camera& camera = Camera::instance();
    keyCallback('W', GLFW_PRESS);
    keyCallback('S', GLFW_PRESS);
    EXPECT_FLOAT_EQ(camera.forwardSpeed, 0.0f);
    keyCallback('A', GLFW_PRESS);
    keyCallback('D', GLFW_PRESS);
    EXPECT_FLOAT_EQ(camera.strafeSpeed, 0.0f);
    keyCallback('S', GLFW_RELEASE);
    EXPECT_FLOAT_EQ(camera.forwardSpeed, 0.01f);
}

TEST_F(Input, KeysThatDoNotMoveLeaveTheAccumulatorsAlone)
{
    Camera& camera = Camera::instance();
    for (int code : {81 /* Q */, 69 /* E */, 258 /* F1 */, 283 /* Up */, 290 /* Right Ctrl */}) {
        keyCallback(code, GLFW_PRESS);
        EXPECT_EQ(camera.strafeSpeed, 0.0f) << code;
        EXPECT_EQ(camera.verticalSpeed, 0.0f) << code;
        EXPECT_EQ(camera.forwardSpeed, 0.0f) << code;
    }
    EXPECT_FALSE(quitRequested);
}

TEST_F(Input, EscRequestsTheQuitOnPressAndOnRelease)
{
    EXPECT_EQ(GLFW_KEY_ESC, 257);
    for (int action : {GLFW_PRESS, GLFW_RELEASE}) {
        quitRequested = false;
        keyCallback(257, action);
        EXPECT_TRUE(quitRequested) << "action " << action;
    }
}

TEST_F(Input, F5RecordsAndF6ReplaysWhateverTheAction)
{
    EXPECT_EQ(GLFW_KEY_F5, 262);
    EXPECT_EQ(GLFW_KEY_F6, 263);
    Camera& camera = Camera::instance();
    for (int action : {GLFW_PRESS, GLFW_RELEASE}) {
        keyCallback(262, action);
        EXPECT_EQ(camera.mode, Camera::recordMode) << "F5, action " << action;
        keyCallback(263, action);
        EXPECT_EQ(camera.mode, Camera::playbackMode) << "F6, action " << action;
    }
    // A tap of F5 truncates and restarts the recording: the file exists and starts empty.
    keyCallback(262, GLFW_PRESS);
    keyCallback(262, GLFW_RELEASE);
    EXPECT_EQ(camera.mode, Camera::recordMode);
    EXPECT_EQ(tovrin_test::readFile("camera_recorded.txt"), "");
}

TEST_F(Input, AnUnknownActionIsReportedAndMovesNothing)
{
    Camera& camera = Camera::instance();
    keyCallback('W', 2);
    EXPECT_EQ(camera.forwardSpeed, 0.0f);
    keyCallback(257, 2);
    EXPECT_TRUE(quitRequested); // Esc does not look at the action
    EXPECT_EQ(tovrin_test::readFile("log.txt"),
              "ERROR keyboard callback sends unknown keystate\n"
              "ERROR keyboard callback sends unknown keystate\n");
}

// Yaw is kept in [0, 360): the change of a turn, folded into (-180, 180].
double yawChange(double before, double after)
{
    double change = std::fmod(after - before, 360.0);
    if (change > 180.0)
        change -= 360.0;
    if (change <= -180.0)
        change += 360.0;
    return change;
}

TEST_F(Input, MouseLookTurnsOnlyWhileTheLeftButtonIsHeld)
{
    Camera& camera = Camera::instance();
    const double yaw = camera.yaw;
    const double pitch = camera.pitch;

    mousePositionCallback(600, 300);
    EXPECT_EQ(camera.yaw, yaw);
    EXPECT_EQ(camera.pitch, pitch);

    mouseButtonCallback(1, GLFW_PRESS); // the right button does not start mouse look
    mousePositionCallback(600, 300);
    EXPECT_FALSE(mouseLookActive);
    EXPECT_EQ(camera.yaw, yaw);

    mouseButtonCallback(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    EXPECT_TRUE(mouseLookActive);
    mouseButtonCallback(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    EXPECT_FALSE(mouseLookActive);
    mousePositionCallback(600, 300);
    EXPECT_EQ(camera.yaw, yaw);
    EXPECT_EQ(camera.pitch, pitch);
}

struct LookCase {
    int x, y;           // cursor position reported
    double yaw, pitch;  // expected turn in degrees
};

// Offsets from the centre (512, 384): 10 pixels are one degree; right turns right, up turns up.
const LookCase lookCases[] = {
    {522, 384, -1.0, 0.0},
    {502, 384, 1.0, 0.0},
    {512, 374, 0.0, 1.0},
    {512, 394, 0.0, -1.0},
    {517, 381, -0.5, 0.3},
    {512, 384, 0.0, 0.0},
};

TEST_F(Input, MouseLookMeasuresEachPositionFromTheCentre)
{
    Camera& camera = Camera::instance();
    mouseButtonCallback(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    for (const LookCase& c : lookCases) {
        const double yaw = camera.yaw;
        const double pitch = camera.pitch;
        mousePositionCallback(c.x, c.y);
        EXPECT_NEAR(yawChange(yaw, camera.yaw), c.yaw, 1e-6) << c.x << ", " << c.y;
        EXPECT_NEAR(camera.pitch - pitch, c.pitch, 1e-6) << c.x << ", " << c.y;
    }
}

TEST_F(Input, ButtonCallbackLogsButtonAndActionAtTraceOnly)
{
    // With the program's thresholds none of it reaches log.txt...
    mouseButtonCallback(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    mouseWheelCallback(1);
    EXPECT_EQ(tovrin_test::readFile("log.txt"), "");

    // ...with every level let through, these are the lines.
    Logger::instance().fileThreshold = Logger::TRACE;
    mouseButtonCallback(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    mouseButtonCallback(2, GLFW_RELEASE);
    mouseButtonCallback(5, 2);
    mouseButtonCallback(1, 7);
    mouseWheelCallback(3);
    EXPECT_EQ(tovrin_test::readFile("log.txt"),
              "TRACE mouse button 0\nTRACE mouse action 1\n"
              "TRACE mouse button 2\nTRACE mouse action 0\n"
              "TRACE mouse action 2\n"
              "TRACE mouse button 1\n");
}

} // namespace
