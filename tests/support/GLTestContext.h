// A real OpenGL context for tests: one hidden 3.3 core window per test process
// (Mesa llvmpipe under Xvfb), with GL errors collected through the debug output.
// Derive a fixture from GLTest: SetUp makes the context current and clears the error log,
// TearDown fails the test if the driver reported any GL error while it ran.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrin_test {

// Creates the hidden window and context on first use (window size 1024 x 768), loads the
// GL entry points and installs the debug callback. Safe to call repeatedly.
void ensureGLContext();

// Collects the GL errors the driver reports on the current context into glErrors(): for tests
// that open a window of their own (the Application's) instead of using ensureGLContext().
void collectGLErrorsOnCurrentContext();

// GL errors reported by the driver since the last clearGLErrors().
const std::vector<std::string>& glErrors();
void clearGLErrors();

// Fails the running test for every collected GL error and for an error still pending in glGetError.
void expectNoGLErrors();

// Reads back an RGBA8 image of the currently bound read framebuffer.
std::vector<unsigned char> readPixelsRGBA(int x, int y, int width, int height);

class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace tovrin_test
