// Window resizes through GLFW 3 beside the window layer's older interface (see the header).
#define WINDOW_LAYER_BESIDE_GLFW3
#include "platform/WindowLayer.h"

#include "support/WindowResize.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tovrin_test {

void resizeWindow(int width, int height)
{
    ::glfwSetWindowSize(::glfwGetCurrentContext(), width, height);
    // The X server resizes in milliseconds; a busy machine may keep it waiting far longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int w = 0, h = 0;
    for (;;) {
        WindowLayer::glfwPollEvents();
        WindowLayer::getFramebufferSize(&w, &h);
        if ((w == width && h == height) || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(w, width) << "the window did not reach " << width << " x " << height;
    EXPECT_EQ(h, height);
}

} // namespace tovrin_test
