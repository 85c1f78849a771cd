// FreeFlight: the same view directions as the camera's own (yaw from +z towards +x, pitch up).
#include "FreeFlight.h"

#include "camera/Camera.h"

#include <cmath>

bool FreeFlight::key(int code, bool down)
{
    switch (code) {
    case 'W': w = down; break;
    case 'S': s = down; break;
    case 'A': a = down; break;
    case 'D': d = down; break;
    case 'E': e = down; break;
    case 'Q': q = down; break;
    default: return false;
    }
    forward = int(w) - int(s);
    sideways = int(d) - int(a);
    upwards = int(e) - int(q);
    return true;
}

bool FreeFlight::moving() const
{
    return forward != 0 || sideways != 0 || upwards != 0;
}

void FreeFlight::move(Camera& camera, double seconds) const
{
    const double yaw = camera.yaw * M_PI / 180.0;
    const double pitch = camera.pitch * M_PI / 180.0;
    const double step = speed * seconds;
    // Forward follows the view, up and down; sideways stays level (the camera's right is yaw - 90).
    const double fx = std::sin(yaw) * std::cos(pitch), fy = std::sin(pitch), fz = std::cos(yaw) * std::cos(pitch);
    const double rx = -std::cos(yaw), rz = std::sin(yaw);
    camera.position.x += float(step * (forward * fx + sideways * rx));
    camera.position.y += float(step * (forward * fy + upwards));
    camera.position.z += float(step * (forward * fz + sideways * rz));
}

void FreeFlight::look(Camera& camera, int dx, int dy)
{
    camera.addYaw(float(-dx * degreesPerPixel));
    camera.addPitch(float(-dy * degreesPerPixel));
}
