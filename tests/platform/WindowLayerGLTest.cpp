// The window layer with a real window under X: GLFW 3 key events become exactly one 2.7 press
// and one release per keystroke, cursor positions arrive as integers measured as 2.7 did, the
// framebuffer size follows the window, and callbacks belong to the open window.
#define WINDOW_LAYER_BESIDE_GLFW3
#include "platform/WindowLayer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Event = std::pair<int, int>; // (key or x, action or y)
std::vector<Event> keyEvents;
std::vector<Event> cursorEvents;
std::vector<int> wheelEvents;
std::vector<Event> framebufferSizeEvents;

void recordKey(int key, int action) { keyEvents.emplace_back(key, action); }
void recordCursor(int x, int y) { cursorEvents.emplace_back(x, y); }
void recordWheel(int position) { wheelEvents.push_back(position); }
void recordFramebufferSize(int width, int height) { framebufferSizeEvents.emplace_back(width, height); }

// Polls window events until `done` holds, for at most 30 seconds: the X server answers in far
// less, but a busy machine may keep it (or this process) waiting.
template <typename Condition>
bool pollUntil(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        WindowLayer::glfwPollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A plain window as the program opens one (no GL is drawn), with the three recorders registered.
class WindowLayerGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(WindowLayer::glfwInit(), 1);
        WindowLayer::glfwOpenWindowHint(WindowLayer::OpenGLVersionMajor, 3);
        WindowLayer::glfwOpenWindowHint(WindowLayer::OpenGLVersionMinor, 3);
        WindowLayer::glfwOpenWindowHint(WindowLayer::OpenGLProfile, WindowLayer::OpenGLCoreProfile);
        ASSERT_EQ(WindowLayer::glfwOpenWindow(1024, 768, 0, 0, 0, 0, 24, 8, WindowLayer::Window), 1);
        WindowLayer::glfwSetKeyCallback(recordKey);
        WindowLayer::glfwSetMousePosCallback(recordCursor);
        WindowLayer::glfwSetMouseWheelCallback(recordWheel);
        WindowLayer::setFramebufferSizeCallback(recordFramebufferSize);
        framebufferSizeEvents.clear();
        keyEvents.clear();
        cursorEvents.clear();
        wheelEvents.clear();
    }

    void TearDown() override { WindowLayer::glfwTerminate(); }
};

struct KeySequence {
    std::vector<Event> glfw3;    // (GLFW 3 key, GLFW 3 action) as the window reports them
    std::vector<Event> expected; // (2.7 key, 2.7 action) as the callback receives them
    const char* what;
};

TEST_F(WindowLayerGLTest, EachKeystrokeGivesOnePressAndOneRelease)
{
    const KeySequence sequences[] = {
        {{{GLFW_KEY_W, GLFW_PRESS}, {GLFW_KEY_W, GLFW_REPEAT}, {GLFW_KEY_W, GLFW_REPEAT}, {GLFW_KEY_W, GLFW_RELEASE}},
         {{87, 1}, {87, 0}},
         "held W: repeats dropped"},
        {{{GLFW_KEY_S, GLFW_RELEASE}}, {}, "release of a key never pressed"},
        {{{GLFW_KEY_A, GLFW_PRESS}, {GLFW_KEY_A, GLFW_PRESS}, {GLFW_KEY_A, GLFW_RELEASE}, {GLFW_KEY_A, GLFW_RELEASE}},
         {{65, 1}, {65, 0}},
         "doubled press and release"},
        {{{GLFW_KEY_ESCAPE, GLFW_PRESS}, {GLFW_KEY_F5, GLFW_PRESS}, {GLFW_KEY_ESCAPE, GLFW_RELEASE},
          {GLFW_KEY_F5, GLFW_RELEASE}},
         {{257, 1}, {262, 1}, {257, 0}, {262, 0}},
         "overlapping keystrokes"},
        {{{GLFW_KEY_LEFT_CONTROL, GLFW_PRESS}, {GLFW_KEY_SPACE, GLFW_PRESS}, {GLFW_KEY_SPACE, GLFW_RELEASE},
          {GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE}},
         {{289, 1}, {32, 1}, {32, 0}, {289, 0}},
         "Left Ctrl and Space"},
        {{{GLFW_KEY_PRINT_SCREEN, GLFW_PRESS}, {GLFW_KEY_PRINT_SCREEN, GLFW_RELEASE}}, {}, "key without a 2.7 code"},
    };
    for (const KeySequence& s : sequences) {
        keyEvents.clear();
        for (const Event& e : s.glfw3)
            WindowLayer::passGlfw3KeyEvent(e.first, e.second);
        EXPECT_EQ(keyEvents, s.expected) << s.what;
    }
}

TEST_F(WindowLayerGLTest, CursorArrivesAsIntegersOnlyWhenItMoves)
{
    WindowLayer::passGlfw3CursorEvent(100.0, 200.0);
    WindowLayer::passGlfw3CursorEvent(100.75, 200.25); // same integer position
    WindowLayer::passGlfw3CursorEvent(101.5, 200.0);
    // Moving the cursor is not itself reported; the next motion is measured from there.
    WindowLayer::glfwSetMousePos(512, 384);
    WindowLayer::passGlfw3CursorEvent(512.0, 384.0);
    WindowLayer::passGlfw3CursorEvent(513.0, 384.0);
    const std::vector<Event> expected = {{100, 200}, {101, 200}, {513, 384}};
    EXPECT_EQ(cursorEvents, expected);
}

TEST_F(WindowLayerGLTest, RegisteringCursorAndWheelCallbacksReportsTheCurrentPosition)
{
    WindowLayer::glfwSetMousePos(300, 200);
    WindowLayer::glfwSetMousePosCallback(recordCursor);
    WindowLayer::glfwSetMouseWheelCallback(recordWheel);
    const std::vector<Event> expected = {{300, 200}};
    EXPECT_EQ(cursorEvents, expected);
    EXPECT_EQ(wheelEvents, std::vector<int>{0});
}

TEST_F(WindowLayerGLTest, OneWindowWhoseCallbacksGoWithIt)
{
    EXPECT_EQ(WindowLayer::glfwGetWindowParam(WindowLayer::Opened), 1);
    EXPECT_EQ(WindowLayer::glfwOpenWindow(640, 480, 0, 0, 0, 0, 24, 8, WindowLayer::Window), 0);

    WindowLayer::glfwCloseWindow();
    EXPECT_EQ(WindowLayer::glfwGetWindowParam(WindowLayer::Opened), 0);
    WindowLayer::glfwSetKeyCallback(recordKey); // no window: not registered
    WindowLayer::passGlfw3KeyEvent(GLFW_KEY_W, GLFW_PRESS);
    EXPECT_TRUE(keyEvents.empty());
    WindowLayer::glfwSwapBuffers(); // harmless without a window
}

TEST_F(WindowLayerGLTest, FramebufferSizeFollowsTheWindowAndIsReportedOncePerChange)
{
    int width = -1;
    int height = -1;
    WindowLayer::getFramebufferSize(&width, &height);
    EXPECT_EQ(Event(width, height), Event(1024, 768)) << "the size at opening, known without an event";

    // A real resize through the X server reaches the callback with the framebuffer's size.
    ::glfwSetWindowSize(::glfwGetCurrentContext(), 640, 360);
    ASSERT_TRUE(pollUntil([] { return !framebufferSizeEvents.empty(); })) << "no framebuffer size event";
    EXPECT_EQ(framebufferSizeEvents, std::vector<Event>{Event(640, 360)});
    WindowLayer::getFramebufferSize(&width, &height);
    EXPECT_EQ(Event(width, height), Event(640, 360));

    // Events that repeat the size (a move, a restore to the same size) are not passed on.
    framebufferSizeEvents.clear();
    const std::vector<Event> reported = {{640, 360}, {0, 0}, {0, 0}, {640, 360}, {640, 360}, {800, 600}};
    for (const Event& e : reported)
        WindowLayer::passGlfw3FramebufferSizeEvent(e.first, e.second);
    const std::vector<Event> expected = {{0, 0}, {640, 360}, {800, 600}};
    EXPECT_EQ(framebufferSizeEvents, expected);

    // Closing forgets the size and the callback.
    WindowLayer::glfwCloseWindow();
    WindowLayer::getFramebufferSize(&width, &height);
    EXPECT_EQ(Event(width, height), Event(0, 0));
    framebufferSizeEvents.clear();
    WindowLayer::passGlfw3FramebufferSizeEvent(320, 240);
    EXPECT_TRUE(framebufferSizeEvents.empty());
}

TEST_F(WindowLayerGLTest, InitStartsTheClockAtZero)
{
    WindowLayer::glfwSetTime(50.0);
    ASSERT_EQ(WindowLayer::glfwInit(), 1);
    EXPECT_LT(WindowLayer::glfwGetTime(), 1.0);
}

} // namespace
