// The window and its events for WindowLayer.h over GLFW 3: one window, hints collected until it
// opens, one press and one release per keystroke, integer cursor positions, a wheel position, a swap
// that polls, and the framebuffer size for the viewport. The clock and the key table have files of their own.
#define WINDOW_LAYER_BESIDE_GLFW3
#include "platform/WindowLayer.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <set>

namespace WindowLayer {
namespace {

GLFWwindow* window = nullptr;

// 2.7 hints given since the last glfwOpenWindow; they apply to the next window only.
struct PendingHints {
    int versionMajor = 1;
    int versionMinor = 0;
    int profile = 0;
    int samples = 0;
    int forwardCompat = 0;
    int debugContext = 0;
};
PendingHints hints;

GLFWkeyfun keyCallback = nullptr;
GLFWmouseposfun mousePosCallback = nullptr;
GLFWmousebuttonfun mouseButtonCallback = nullptr;
GLFWmousewheelfun mouseWheelCallback = nullptr;
FramebufferSizeFun framebufferSizeCallback = nullptr;

// 2.7 keys currently down: a press is passed on only for a key that is up, a release only for
// a key that is down, so that key handlers can count on balanced press/release pairs.
std::set<int> keysDown;
// The last cursor position passed on, so that an unchanged integer position is not reported twice.
int cursorX = 0;
int cursorY = 0;
// Summed scroll offsets; the 2.7 wheel position is its integer part.
double wheel = 0.0;
// The framebuffer size last reported, so that an unchanged size is not reported twice.
int framebufferWidth = 0;
int framebufferHeight = 0;

int currentWheelPosition() { return static_cast<int>(std::floor(wheel)); }

// Forgets the window and everything registered for it.
void forgetWindow()
{
    window = nullptr;
    keysDown.clear();
    keyCallback = nullptr;
    mousePosCallback = nullptr;
    mouseButtonCallback = nullptr;
    mouseWheelCallback = nullptr;
    framebufferSizeCallback = nullptr;
    framebufferWidth = 0;
    framebufferHeight = 0;
}

void onKey(GLFWwindow*, int key, int, int action, int) { passGlfw3KeyEvent(key, action); }
void onCursorPos(GLFWwindow*, double x, double y) { passGlfw3CursorEvent(x, y); }
void onFramebufferSize(GLFWwindow*, int width, int height) { passGlfw3FramebufferSizeEvent(width, height); }

void onMouseButton(GLFWwindow*, int button, int action, int)
{
    // GLFW 3 numbers buttons and actions as 2.7 did: 0 left, 1 right, 2 middle; 1 press, 0 release.
    if (mouseButtonCallback != nullptr)
        mouseButtonCallback(button, action == GLFW_PRESS ? Press : Release);
}

void onScroll(GLFWwindow*, double, double yOffset)
{
    const int before = currentWheelPosition();
    wheel += yOffset;
    if (currentWheelPosition() != before && mouseWheelCallback != nullptr)
        mouseWheelCallback(currentWheelPosition());
}

int glfw3Profile(int profile27)
{
    if (profile27 == OpenGLCoreProfile)
        return GLFW_OPENGL_CORE_PROFILE;
    if (profile27 == OpenGLCompatProfile)
        return GLFW_OPENGL_COMPAT_PROFILE;
    return GLFW_OPENGL_ANY_PROFILE;
}

} // namespace

void passGlfw3KeyEvent(int key, int action)
{
    const int key27 = keyFromGlfw3(key);
    if (key27 == KeyUnknown || action == GLFW_REPEAT)
        return;
    if (action == GLFW_PRESS) {
        if (!keysDown.insert(key27).second)
            return;
        if (keyCallback != nullptr)
            keyCallback(key27, Press);
    } else if (action == GLFW_RELEASE) {
        if (keysDown.erase(key27) == 0)
            return;
        if (keyCallback != nullptr)
            keyCallback(key27, Release);
    }
}

void passGlfw3CursorEvent(double x, double y)
{
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    if (ix == cursorX && iy == cursorY)
        return;
    cursorX = ix;
    cursorY = iy;
    if (mousePosCallback != nullptr)
        mousePosCallback(ix, iy);
}

void passGlfw3FramebufferSizeEvent(int width, int height)
{
    if (window == nullptr || (width == framebufferWidth && height == framebufferHeight))
        return;
    framebufferWidth = width;
    framebufferHeight = height;
    if (framebufferSizeCallback != nullptr)
        framebufferSizeCallback(width, height);
}

int glfwInit()
{
    if (::glfwInit() != GLFW_TRUE)
        return 0;
    glfwSetTime(0.0);
    return 1;
}

bool hasCurrentContext()
{
    return ::glfwGetCurrentContext() != nullptr;
}

void glfwTerminate()
{
    forgetWindow();
    ::glfwTerminate();
}

void glfwOpenWindowHint(int target, int hint)
{
    switch (target) {
    case OpenGLVersionMajor: hints.versionMajor = hint; break;
    case OpenGLVersionMinor: hints.versionMinor = hint; break;
    case OpenGLProfile: hints.profile = hint; break;
    case FsaaSamples: hints.samples = hint; break;
    case OpenGLForwardCompat: hints.forwardCompat = hint; break;
    case OpenGLDebugContext: hints.debugContext = hint; break;
    default: break; // hints this layer does not know are ignored, as 2.7 ignored unknown targets
    }
}

int glfwOpenWindow(int width, int height, int redBits, int greenBits, int blueBits, int alphaBits,
                   int depthBits, int stencilBits, int mode)
{
    if (window != nullptr)
        return 0;

    ::glfwDefaultWindowHints();
    ::glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, hints.versionMajor);
    ::glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, hints.versionMinor);
    ::glfwWindowHint(GLFW_OPENGL_PROFILE, glfw3Profile(hints.profile));
    ::glfwWindowHint(GLFW_SAMPLES, hints.samples);
    ::glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, hints.forwardCompat ? GLFW_TRUE : GLFW_FALSE);
    ::glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, hints.debugContext ? GLFW_TRUE : GLFW_FALSE);
    if (redBits > 0)
        ::glfwWindowHint(GLFW_RED_BITS, redBits);
    if (greenBits > 0)
        ::glfwWindowHint(GLFW_GREEN_BITS, greenBits);
    if (blueBits > 0)
        ::glfwWindowHint(GLFW_BLUE_BITS, blueBits);
    if (alphaBits > 0)
        ::glfwWindowHint(GLFW_ALPHA_BITS, alphaBits);
    ::glfwWindowHint(GLFW_DEPTH_BITS, depthBits);
    ::glfwWindowHint(GLFW_STENCIL_BITS, stencilBits);
    hints = PendingHints();

    GLFWmonitor* monitor = mode == Fullscreen ? ::glfwGetPrimaryMonitor() : nullptr;
    window = ::glfwCreateWindow(width, height, "", monitor, nullptr);
    if (window == nullptr)
        return 0;
    ::glfwMakeContextCurrent(window);

    double x = 0.0;
    double y = 0.0;
    ::glfwGetCursorPos(window, &x, &y);
    cursorX = static_cast<int>(std::floor(x));
    cursorY = static_cast<int>(std::floor(y));
    wheel = 0.0;
    keysDown.clear();
    ::glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
    ::glfwSetFramebufferSizeCallback(window, onFramebufferSize);
    ::glfwSetKeyCallback(window, onKey);
    ::glfwSetCursorPosCallback(window, onCursorPos);
    ::glfwSetMouseButtonCallback(window, onMouseButton);
    ::glfwSetScrollCallback(window, onScroll);
    return 1;
}

void getWindowSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (window != nullptr)
        ::glfwGetWindowSize(window, width, height);
}

GLFWwindow* glfw3Window()
{
    return window;
}

void glfwCloseWindow()
{
    if (window == nullptr)
        return;
    ::glfwDestroyWindow(window);
    forgetWindow();
}

void glfwSetWindowTitle(const char* title)
{
    if (window != nullptr)
        ::glfwSetWindowTitle(window, title);
}

int glfwGetWindowParam(int param)
{
    switch (param) {
    case Opened:
        // A window the user asked to close counts as closed, as in 2.7.
        return window != nullptr && !::glfwWindowShouldClose(window) ? 1 : 0;
    case Active:
        return window != nullptr && ::glfwGetWindowAttrib(window, GLFW_FOCUSED) ? 1 : 0;
    default:
        return 0;
    }
}

void glfwSwapBuffers()
{
    if (window == nullptr)
        return;
    ::glfwSwapBuffers(window);
    ::glfwPollEvents();
}

void glfwPollEvents()
{
    ::glfwPollEvents();
}

// As in 2.7, a callback can only be registered for an open window, and closing it unregisters all.
void glfwSetKeyCallback(GLFWkeyfun callback)
{
    if (window != nullptr)
        keyCallback = callback;
}

void glfwSetMousePosCallback(GLFWmouseposfun callback)
{
    if (window == nullptr)
        return;
    mousePosCallback = callback;
    // As in 2.7, the new callback learns the current position at once.
    if (callback != nullptr)
        callback(cursorX, cursorY);
}

void glfwSetMouseButtonCallback(GLFWmousebuttonfun callback)
{
    if (window != nullptr)
        mouseButtonCallback = callback;
}

void glfwSetMouseWheelCallback(GLFWmousewheelfun callback)
{
    if (window == nullptr)
        return;
    mouseWheelCallback = callback;
    // As in 2.7, the new callback learns the current wheel position at once.
    if (callback != nullptr)
        callback(currentWheelPosition());
}

void getFramebufferSize(int* width, int* height)
{
    *width = framebufferWidth;
    *height = framebufferHeight;
}

void setFramebufferSizeCallback(FramebufferSizeFun callback)
{
    if (window != nullptr)
        framebufferSizeCallback = callback;
}

void glfwSetMousePos(int x, int y)
{
    if (window == nullptr)
        return;
    // The cursor is taken to be there at once, so the motion the move causes is not reported.
    cursorX = x;
    cursorY = y;
    ::glfwSetCursorPos(window, x, y);
}

} // namespace WindowLayer
