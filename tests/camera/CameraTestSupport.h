// Shared helpers of the camera tests: a pose to compare, the window library's clock held still
// at a time the test sets, the camera put into record mode at rest, and a matrix applied to a point.
#pragma once

#include "camera/Camera.h"

#include "platform/WindowLayer.h"

#include <gtest/gtest.h>

namespace camera_test {

// A camera pose as camera.txt holds it.
struct Pose {
    float x, y, z;
    double yaw, pitch;
};

// The clock stands still at `time` until the next call, so every elapsed time is exact.
inline void setClock(double time)
{
    WindowLayer::holdClock(true);
    glfwSetTime(time);
}

// Position, yaw and pitch of the camera each within tolerance of expected.
inline void expectPose(const Camera& camera, const Pose& expected, float tolerance = 0.0f)
{
    EXPECT_NEAR(camera.position.x, expected.x, tolerance);
    EXPECT_NEAR(camera.position.y, expected.y, tolerance);
    EXPECT_NEAR(camera.position.z, expected.z, tolerance);
    EXPECT_NEAR(camera.yaw, expected.yaw, tolerance);
    EXPECT_NEAR(camera.pitch, expected.pitch, tolerance);
}

// M * (x, y, z, w).
inline void transform(const Matrix4& m, const float in[4], float out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m(r, 0) * in[0] + m(r, 1) * in[1] + m(r, 2) * in[2] + m(r, 3) * in[3];
}

// Puts the camera into record mode at rest with the given pose.
inline Camera& recordingCamera(const Pose& pose)
{
    Camera& camera = Camera::instance();
    camera.setMode(Camera::recordMode);
    camera.position = Vector3(pose.x, pose.y, pose.z);
    camera.yaw = pose.yaw;
    camera.pitch = pose.pitch;
    camera.strafeSpeed = camera.verticalSpeed = camera.forwardSpeed = 0.0f;
    return camera;
}

} // namespace camera_test
