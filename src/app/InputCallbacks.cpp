// Input callbacks (see the header). Keys only change the camera's movement accumulators;
// Camera::update applies them once per frame, so press and release must come in pairs.
#include "app/InputCallbacks.h"

#include "app/Application.h"
#include "platform/WindowLayer.h"
#include "camera/Camera.h"
#include "foundation/Logger.h"

#include <string>

bool mouseLookActive = false;

namespace {

// Movement added per key press (and taken back on release); Camera::update scales the sums.
const float step = 0.01f;
// Mouse look is measured from this fixed point, half of 1024 x 768 (not the current window size).
const int centreX = 512;
const int centreY = 384;
// Cursor pixels per degree of turn.
const float pixelsPerDegree = 10.0f;

} // namespace

void keyCallback(int key, int action)
{
    float v = 0.0f;
    if (action == GLFW_PRESS)
        v = 1.0f;
    else if (action == GLFW_RELEASE)
        v = -1.0f;
    else
        Logger::instance().log(Logger::ERROR, "keyboard callback sends unknown keystate");

    Camera& camera = Camera::instance();
    switch (key) {
    case 'W': camera.addMovement(0.0f, 0.0f, step * v); break;
    case 'S': camera.addMovement(0.0f, 0.0f, -step * v); break;
    case 'A': camera.addMovement(step * v, 0.0f, 0.0f); break;
    case 'D': camera.addMovement(-step * v, 0.0f, 0.0f); break;
    case GLFW_KEY_SPACE: camera.addMovement(0.0f, step * v, 0.0f); break;
    case GLFW_KEY_LCTRL: camera.addMovement(0.0f, -step * v, 0.0f); break;
    // Esc, F5 and F6 act on press and again on release: a tap of F5 starts recording twice.
    case GLFW_KEY_ESC: quitRequested = true; break;
    case GLFW_KEY_F5: camera.setMode(Camera::recordMode); break;
    case GLFW_KEY_F6: camera.setMode(Camera::playbackMode); break;
    default: break;
    }
}

void mousePositionCallback(int x, int y)
{
    if (!mouseLookActive)
        return;
    const int dx = centreX - x;
    const int dy = centreY - y;
    if (dx == 0 && dy == 0)
        return;
    Camera& camera = Camera::instance();
    camera.addYaw(static_cast<float>(dx) / pixelsPerDegree);
    camera.addPitch(static_cast<float>(dy) / pixelsPerDegree);
    // Back to the centre, so the next motion is measured from there again.
    glfwSetMousePos(centreX, centreY);
}

void mouseButtonCallback(int button, int action)
{
    Logger& logger = Logger::instance();
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        if (action == GLFW_PRESS) {
            // Centre first, so the first motion after the press is measured from the centre.
            glfwSetMousePos(centreX, centreY);
            mouseLookActive = true;
        } else if (action == GLFW_RELEASE) {
            mouseLookActive = false;
        }
        logger.log(Logger::TRACE, "mouse button 0");
    } else if (button == 1 || button == 2) {
        logger.log(Logger::TRACE, "mouse button " + std::to_string(button));
    }
    if (action >= 0 && action <= 2)
        logger.log(Logger::TRACE, "mouse action " + std::to_string(action));
}

void mouseWheelCallback(int)
{
}

void registerInputCallbacks()
{
    glfwSetKeyCallback(keyCallback);
    glfwSetMousePosCallback(mousePositionCallback);
    glfwSetMouseButtonCallback(mouseButtonCallback);
    glfwSetMouseWheelCallback(mouseWheelCallback);
}
