// The Application: opening the window and 3.3 core context with the global GL state every later
// draw assumes, and the frame (assemble once, camera, clear, traverse, present, frame-rate title).
#include "app/Application.h"

#include "app/PictureViewport.h"
#include "camera/Camera.h"
#include "foundation/Logger.h"
#include "foundation/Matrix4.h"
#include "platform/WindowLayer.h"
#include "scene/SceneObject.h"
#include "scene/SceneObject_PostEffect.h"

#include <GL/glew.h>

#include <string>

int frameCount = 0;
int framesSinceTitle = 0;
double lastTitleTime = 0.0;
bool quitRequested = false;
// soundManager is defined beside startAmbientSound in sound/SoundManager.cpp, which reads it.

namespace {

// How often the frame-rate title is refreshed, in seconds; the figure is frames in it times ten.
const double titleInterval = 0.1;

// The one Application, whose size is the picture's shape for the window's viewport.
const Application* openedApplication = nullptr;

// Fits the picture into the window's new framebuffer: the one viewport change a resize costs. It
// runs inside the swap's event polling, between frames, where the window is bound and the viewport
// is the window's; the render targets save and restore it around their own, so it holds until the
// next resize. A minimised window's 0 x 0 gives an empty viewport: nothing drawn, no error. The final
// pass learns whether bars are left beside or above and below the picture.
void fitPictureToFramebuffer(int framebufferWidth, int framebufferHeight)
{
    const Viewport v = pictureViewport(framebufferWidth, framebufferHeight, openedApplication->width,
                                       openedApplication->height);
    glViewport(v.x, v.y, v.width, v.height);
    SceneObject_PostEffect::windowHasBars = v.width != framebufferWidth || v.height != framebufferHeight;
}

} // namespace

Application::Application() : Application(1024, 768) {}

Application::Application(int windowWidth, int windowHeight)
{
    Logger& logger = Logger::instance();
    width = windowWidth;
    height = windowHeight;

    // A 3.3 core context with 4x multisampling; no forward-compatible or debug flag.
    glfwOpenWindowHint(GLFW_OPENGL_VERSION_MAJOR, 3);
    glfwOpenWindowHint(GLFW_OPENGL_VERSION_MINOR, 3);
    glfwOpenWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwOpenWindowHint(GLFW_FSAA_SAMPLES, 4);
    if (glfwOpenWindow(width, height, 0, 0, 0, 0, 24, 8, GLFW_WINDOW) == 1)
        logger.log(Logger::TRACE, "OpenGL window initialized");
    else
        logger.log(Logger::FATAL, "failed to initialize OpenGL window");
    glfwSetWindowTitle("Tovrin - Realtime Rendering Project written by Quorvath");

    // Core profiles need glewExperimental for GLEW to load every entry point.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        logger.log(Logger::FATAL, "glew initialization failed");
    else
        logger.log(Logger::TRACE, "glew initialized");

    const GLubyte* version = glGetString(GL_VERSION);
    logger.log(Logger::DEBUG, std::string("Opened context with OpenGL Version ") +
                                  (version != nullptr ? reinterpret_cast<const char*>(version) : ""));

    if (GLEW_VERSION_3_3) {
        GLint profileMask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profileMask);
        if (profileMask == GL_CONTEXT_CORE_PROFILE_BIT)
            logger.log(Logger::TRACE, "got rendering context with core profile");
        else
            logger.log(Logger::FATAL, "got rendering context with compatibility profile instead of core profile");
    } else {
        logger.log(Logger::FATAL, "OpenGL version 3.3 is needed but not supported");
    }

    // The baseline state every node assumes: linear colour written as sRGB, depth test with
    // LEQUAL (so a second pass over the same geometry passes), back faces culled, full viewport.
    glEnable(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, width, height);

    // From now on the picture follows the window's framebuffer. A framebuffer that is already not
    // the window's size (a scaled desktop, a window manager's own choice) is fitted at once.
    openedApplication = this;
    WindowLayer::setFramebufferSizeCallback(fitPictureToFramebuffer);
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    WindowLayer::getFramebufferSize(&framebufferWidth, &framebufferHeight);
    if (framebufferWidth != width || framebufferHeight != height)
        fitPictureToFramebuffer(framebufferWidth, framebufferHeight);

    // GLEW's probing of a core context can leave an error pending; later checks must not see it.
    glGetError();
    logger.log(Logger::DEBUG, "graphic initialized");
}

void Application::renderFrame()
{
    // The pipeline is built inside the first frame, when every program and texture exists.
    if (frameCount == 0)
        assemblePipeline();
    ++frameCount;
    ++framesSinceTitle;

    Camera::instance().update();

    // The window's clear colour is whatever a render target set last; none is set here.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (rootNode != nullptr)
        rootNode->traverse(Matrix4(), MainPass);

    // Presents the frame; the input callbacks run inside, after the image is shown.
    glfwSwapBuffers();

    if (glfwGetTime() - lastTitleTime >= titleInterval) {
        lastTitleTime = glfwGetTime();
        const std::string title = "Tovrin - by Quorvath, FPS:" + std::to_string(framesSinceTitle * 10);
        glfwSetWindowTitle(title.c_str());
        framesSinceTitle = 0;
    }
}
