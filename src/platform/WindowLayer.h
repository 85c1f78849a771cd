// The window library as the application code sees it: the GLFW 2.7 interface (one window, a
// buffer swap that polls events, 2.7 key numbering, a settable clock), implemented over GLFW 3.
// The bottom of the tree: every other folder includes this instead of <GLFW/glfw3.h>.
#pragma once

// GLFW 3's window type, for the few callers that hand the window to a library made for GLFW 3.
struct GLFWwindow;

// The 2.7 calls and codes live in namespace WindowLayer and are brought into the global scope
// under their 2.7 names below. A file that also includes <GLFW/glfw3.h> (whose names clash)
// defines WINDOW_LAYER_BESIDE_GLFW3 first and uses the WindowLayer:: names instead.
namespace WindowLayer {

// Key codes in 2.7 numbering: printable keys are their upper-case ASCII codes, the rest follow 256.
enum Key {
    KeyUnknown = -1, KeySpace = 32, KeySpecial = 256, KeyEsc = 257,
    KeyF1 = 258, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
    KeyF13, KeyF14, KeyF15, KeyF16, KeyF17, KeyF18, KeyF19, KeyF20, KeyF21, KeyF22, KeyF23, KeyF24,
    KeyF25 = 282, KeyUp, KeyDown, KeyLeft, KeyRight, KeyLShift, KeyRShift, KeyLCtrl = 289, KeyRCtrl,
    KeyLAlt, KeyRAlt, KeyTab, KeyEnter, KeyBackspace, KeyInsert, KeyDel, KeyPageUp, KeyPageDown,
    KeyHome, KeyEnd = 301, KeyKp0 = 302, KeyKp9 = 311, KeyKpDivide, KeyKpMultiply, KeyKpSubtract,
    KeyKpAdd, KeyKpDecimal, KeyKpEqual, KeyKpEnter, KeyKpNumLock, KeyCapsLock, KeyScrollLock,
    KeyPause, KeyLSuper, KeyRSuper, KeyMenu = 325
};

// Key and mouse button actions.
enum Action { Release = 0, Press = 1 };
// Mouse buttons: left, right, middle.
enum MouseButton { MouseButtonLeft = 0, MouseButtonRight = 1, MouseButtonMiddle = 2 };

// Window hints (glfwOpenWindowHint), window modes and window parameters (glfwGetWindowParam).
enum Hint {
    FsaaSamples = 0x00020013, OpenGLVersionMajor = 0x00020014, OpenGLVersionMinor = 0x00020015,
    OpenGLForwardCompat = 0x00020016, OpenGLDebugContext = 0x00020017, OpenGLProfile = 0x00020018
};
enum Profile { OpenGLCoreProfile = 0x00050001, OpenGLCompatProfile = 0x00050002 };
enum WindowMode { Window = 0x00010001, Fullscreen = 0x00010002 };
enum WindowParam { Opened = 0x00020001, Active = 0x00020002 };

// Callback types: key (key, action), cursor (x, y), button (button, action), wheel (position).
typedef void (*GLFWkeyfun)(int key, int action);
typedef void (*GLFWmouseposfun)(int x, int y);
typedef void (*GLFWmousebuttonfun)(int button, int action);
typedef void (*GLFWmousewheelfun)(int position);
// Framebuffer size callback (width, height in pixels): what the window draws into, which is
// larger than the window on a scaled (HiDPI) desktop and may be 0 x 0 while it is minimised.
typedef void (*FramebufferSizeFun)(int width, int height);

// Initialises the library and sets the clock to 0; returns 1 on success, 0 otherwise.
int glfwInit();
// Closes the window (if any) and shuts the library down.
void glfwTerminate();
// Seconds since glfwInit (or since the last glfwSetTime). The clock needs no display: it runs
// from process start, so code without a window can read and drive it too.
double glfwGetTime();
// Sets the clock to `time` seconds; it runs on from there (or stands there while held).
void glfwSetTime(double time);
// Holds the clock still at its current time (true) or lets it run on from there (false),
// so that time can be stepped exactly with glfwSetTime (a held flight replay).
void holdClock(bool hold);

// Records a hint for the next glfwOpenWindow (hints are consumed by it).
void glfwOpenWindowHint(int target, int hint);
// Opens the one window with its context current. Colour bits of 0 take the library default;
// depth and stencil bits are taken as given. Returns 1 on success, 0 on failure or when a window
// is already open.
int glfwOpenWindow(int width, int height, int redBits, int greenBits, int blueBits, int alphaBits,
                   int depthBits, int stencilBits, int mode);
// Closes the window; GLFW_OPENED reports 0 from then on.
void glfwCloseWindow();
// Sets the window title.
void glfwSetWindowTitle(const char* title);
// GLFW_OPENED: 1 while the window is open and the user has not closed it; GLFW_ACTIVE: focused.
int glfwGetWindowParam(int param);
// Presents the back buffer, then polls events (callbacks run inside this call).
void glfwSwapBuffers();
// Processes pending window events (callbacks run inside this call).
void glfwPollEvents();

// Callback registration for the open window (ignored while none is open; closing it unregisters
// all). Registering the cursor or wheel callback calls it at once with the current position.
void glfwSetKeyCallback(GLFWkeyfun callback);
void glfwSetMousePosCallback(GLFWmouseposfun callback);
void glfwSetMouseButtonCallback(GLFWmousebuttonfun callback);
void glfwSetMouseWheelCallback(GLFWmousewheelfun callback);
// Moves the cursor to (x, y) in window coordinates (origin top left).
void glfwSetMousePos(int x, int y);

// Framebuffer size of the open window as last reported by the window system (0 x 0 without a
// window); kept by the layer, so reading it costs no round trip to the display.
void getFramebufferSize(int* width, int* height);
// Size of the open window in window coordinates, the ones mouse positions use (0 x 0 without one).
void getWindowSize(int* width, int* height);
// Registers the callback for changes of that size (ignored while no window is open; closing it
// unregisters). It runs inside the event polling of a swap, and only when the size has changed.
void setFramebufferSizeCallback(FramebufferSizeFun callback);

// The open window as GLFW 3 knows it (null while none is open): for a library that takes a GLFW 3
// window (the studio's panels). It must not install callbacks of its own: the layer's stay.
GLFWwindow* glfw3Window();

// True while some GL context is current on this thread (false once the library is terminated):
// GL objects may only be deleted then.
bool hasCurrentContext();

// The 2.7 key code for a GLFW 3 key code (KeyUnknown for keys 2.7 did not have).
int keyFromGlfw3(int glfw3Key);
// What the open window does with a GLFW 3 key event (key, action) and cursor position: passes
// them on to the 2.7 callbacks; also callable directly, to feed events without a keyboard.
void passGlfw3KeyEvent(int glfw3Key, int glfw3Action);
void passGlfw3CursorEvent(double x, double y);
void passGlfw3FramebufferSizeEvent(int width, int height);

} // namespace WindowLayer

#ifndef WINDOW_LAYER_BESIDE_GLFW3
using WindowLayer::GLFWkeyfun;
using WindowLayer::GLFWmouseposfun;
using WindowLayer::GLFWmousebuttonfun;
using WindowLayer::GLFWmousewheelfun;
using WindowLayer::glfwInit;
using WindowLayer::glfwTerminate;
using WindowLayer::glfwGetTime;
using WindowLayer::glfwSetTime;
using WindowLayer::glfwOpenWindowHint;
using WindowLayer::glfwOpenWindow;
using WindowLayer::glfwCloseWindow;
using WindowLayer::glfwSetWindowTitle;
using WindowLayer::glfwGetWindowParam;
using WindowLayer::glfwSwapBuffers;
using WindowLayer::glfwPollEvents;
using WindowLayer::glfwSetKeyCallback;
using WindowLayer::glfwSetMousePosCallback;
using WindowLayer::glfwSetMouseButtonCallback;
using WindowLayer::glfwSetMouseWheelCallback;
using WindowLayer::glfwSetMousePos;

#define GLFW_RELEASE WindowLayer::Release
#define GLFW_PRESS WindowLayer::Press
#define GLFW_MOUSE_BUTTON_LEFT WindowLayer::MouseButtonLeft
#define GLFW_MOUSE_BUTTON_RIGHT WindowLayer::MouseButtonRight
#define GLFW_MOUSE_BUTTON_MIDDLE WindowLayer::MouseButtonMiddle

#define GLFW_KEY_UNKNOWN WindowLayer::KeyUnknown
#define GLFW_KEY_SPACE WindowLayer::KeySpace
#define GLFW_KEY_SPECIAL WindowLayer::KeySpecial
#define GLFW_KEY_ESC WindowLayer::KeyEsc
#define GLFW_KEY_F1 WindowLayer::KeyF1
#define GLFW_KEY_F5 WindowLayer::KeyF5
#define GLFW_KEY_F6 WindowLayer::KeyF6
#define GLFW_KEY_UP WindowLayer::KeyUp
#define GLFW_KEY_DOWN WindowLayer::KeyDown
#define GLFW_KEY_LEFT WindowLayer::KeyLeft
#define GLFW_KEY_RIGHT WindowLayer::KeyRight
#define GLFW_KEY_LSHIFT WindowLayer::KeyLShift
#define GLFW_KEY_RSHIFT WindowLayer::KeyRShift
#define GLFW_KEY_LCTRL WindowLayer::KeyLCtrl
#define GLFW_KEY_RCTRL WindowLayer::KeyRCtrl
#define GLFW_KEY_ENTER WindowLayer::KeyEnter

#define GLFW_OPENGL_VERSION_MAJOR WindowLayer::OpenGLVersionMajor
#define GLFW_OPENGL_VERSION_MINOR WindowLayer::OpenGLVersionMinor
#define GLFW_OPENGL_PROFILE WindowLayer::OpenGLProfile
#define GLFW_OPENGL_CORE_PROFILE WindowLayer::OpenGLCoreProfile
#define GLFW_OPENGL_COMPAT_PROFILE WindowLayer::OpenGLCompatProfile
#define GLFW_OPENGL_FORWARD_COMPAT WindowLayer::OpenGLForwardCompat
#define GLFW_OPENGL_DEBUG_CONTEXT WindowLayer::OpenGLDebugContext
#define GLFW_FSAA_SAMPLES WindowLayer::FsaaSamples
#define GLFW_WINDOW WindowLayer::Window
#define GLFW_FULLSCREEN WindowLayer::Fullscreen
#define GLFW_OPENED WindowLayer::Opened
#define GLFW_ACTIVE WindowLayer::Active
#endif
