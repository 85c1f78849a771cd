// The window layer without a window: GLFW 3 key codes translated to 2.7 numbering, and the
// clock that tests and tools drive (it runs without glfwInit and can be held still).
#define WINDOW_LAYER_BESIDE_GLFW3
#include "platform/WindowLayer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

struct KeyCase {
    int glfw3Key;
    int key27;
    const char* what;
};

// The keys the program acts on come first; then the edges of each translated range.
const KeyCase keyCases[] = {
    {GLFW_KEY_W, 87, "W"},
    {GLFW_KEY_S, 83, "S"},
    {GLFW_KEY_A, 65, "A"},
    {GLFW_KEY_D, 68, "D"},
    {GLFW_KEY_SPACE, 32, "Space"},
    {GLFW_KEY_LEFT_CONTROL, 289, "Left Ctrl"},
    {GLFW_KEY_ESCAPE, 257, "Esc"},
    {GLFW_KEY_F5, 262, "F5"},
    {GLFW_KEY_F6, 263, "F6"},
    {GLFW_KEY_0, 48, "digit 0"},
    {GLFW_KEY_GRAVE_ACCENT, 96, "grave accent"},
    {GLFW_KEY_F1, 258, "F1"},
    {GLFW_KEY_F25, 282, "F25"},
    {GLFW_KEY_UP, 283, "Up"},
    {GLFW_KEY_RIGHT_CONTROL, 290, "Right Ctrl"},
    {GLFW_KEY_ENTER, 294, "Enter"},
    {GLFW_KEY_DELETE, 297, "Delete"},
    {GLFW_KEY_END, 301, "End"},
    {GLFW_KEY_KP_0, 302, "keypad 0"},
    {GLFW_KEY_KP_9, 311, "keypad 9"},
    {GLFW_KEY_KP_ENTER, 318, "keypad Enter"},
    {GLFW_KEY_MENU, 325, "Menu"},
    {GLFW_KEY_PRINT_SCREEN, -1, "Print Screen (no 2.7 code)"},
    {GLFW_KEY_UNKNOWN, -1, "unknown"},
};

TEST(WindowLayer, TranslatesGlfw3KeysTo27Numbering)
{
    for (const KeyCase& c : keyCases)
        EXPECT_EQ(WindowLayer::keyFromGlfw3(c.glfw3Key), c.key27) << c.what;
}

TEST(WindowLayer, ClockRunsWithoutInitAndCanBeSet)
{
    // Bounded by the time measured around the sleep, which a busy machine may stretch.
    const auto before = std::chrono::steady_clock::now();
    WindowLayer::glfwSetTime(100.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double t = WindowLayer::glfwGetTime();
    const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(t, 100.02);
    EXPECT_LE(t, 100.0 + passed);
}

TEST(WindowLayer, HeldClockStandsStillAndRunsOnFromWhereItStood)
{
    WindowLayer::holdClock(true);
    WindowLayer::glfwSetTime(0.1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(WindowLayer::glfwGetTime(), 0.1);

    const auto before = std::chrono::steady_clock::now();
    WindowLayer::holdClock(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double t = WindowLayer::glfwGetTime();
    const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(t, 0.12);
    EXPECT_LE(t, 0.1 + passed);
}

} // namespace
