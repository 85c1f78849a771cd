// A real OpenGL context for tests (see GLTestContext.h).
#include "GLTestContext.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tovrin_test {
namespace {

GLFWwindow* window = nullptr;
std::vector<std::string> errors;

void GLAPIENTRY onDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                               const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR)
        errors.emplace_back(message);
}

} // namespace

void ensureGLContext()
{
    if (window != nullptr) {
        glfwMakeContextCurrent(window);
        return;
    }
    // Say why the window library fails, if it does.
    glfwSetErrorCallback([](int code, const char* description) {
        fprintf(stderr, "GL tests: GLFW error 0x%x: %s\n", code, description);
    });
    // A display busy with other test processes can refuse a connection for a moment: try a few times.
    for (int attempt = 0; attempt < 10 && window == nullptr; ++attempt) {
        if (attempt > 0) {
            glfwTerminate();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (glfwInit() != GLFW_TRUE)
            continue;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        glfwWindowHint(GLFW_STENCIL_BITS, 8);
        window = glfwCreateWindow(1024, 768, "tovrin GL test", nullptr, nullptr);
    }
    if (window == nullptr) {
        fprintf(stderr, "GL tests: cannot open a window with a 3.3 core context (is DISPLAY set?)\n");
        std::abort();
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        fprintf(stderr, "GL tests: glewInit failed\n");
        std::abort();
    }
    glGetError(); // GLEW's probing may leave an error behind.
    collectGLErrorsOnCurrentContext();
}

void collectGLErrorsOnCurrentContext()
{
    // Synchronous, so a reported error arrives inside the call that raised it. Mesa reports
    // through the callback on contexts created without the debug flag too.
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(onDebugMessage, nullptr);
}

const std::vector<std::string>& glErrors() { return errors; }
void clearGLErrors() { errors.clear(); }

std::vector<unsigned char> readPixelsRGBA(int x, int y, int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GLTest::SetUp()
{
    ensureGLContext();
    clearGLErrors();
}

void expectNoGLErrors()
{
    for (const std::string& error : glErrors())
        ADD_FAILURE() << "GL error reported by the driver: " << error;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void GLTest::TearDown()
{
    expectNoGLErrors();
}

} // namespace tovrin_test
