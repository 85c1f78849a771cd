// The picture follows the window: the Application's window resized through the X server gets the
// picture's viewport (filled, pillarboxed, letterboxed), the final pass into the window leaves
// black bars whatever clear colour was set last, and a minimised (0 x 0) framebuffer draws nothing
// without a GL error until the window comes back.
#define WINDOW_LAYER_BESIDE_GLFW3
#include "platform/WindowLayer.h"

#include "app/Application.h"
#include "app/PictureViewport.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "scene/SceneObject.h"
#include "scene/SceneObject_PostEffect.h"
#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestPrograms.h"
#include "support/WindowResize.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Viewports print as (x, y, width, height) in failure messages (found by lookup in Viewport's namespace).
static std::ostream& operator<<(std::ostream& out, const Viewport& v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.width << ", " << v.height << ")";
}

namespace {

Viewport currentViewport()
{
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

// The Application's window, opened as the entry point opens it, with a green final pass under the root.
class PictureViewportGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(WindowLayer::glfwInit(), 1);
        application = std::make_unique<Application>();
        tovrin_test::collectGLErrorsOnCurrentContext();
        tovrin_test::loadFirstTexture();
        tovrin_test::registerProgram("green", tovrin_test::quadVertexSource, tovrin_test::greenQuadFragmentSource);
        ShaderManager::instance().activateShader("green");
        finalPass = std::make_unique<SceneObject_PostEffect>("green", "first", "", "");
        root.children = {finalPass.get()};
        application->rootNode = &root;
        frameCount = 1; // the tree is in place: frames must not assemble the pipeline
    }

    void TearDown() override { tovrin_test::expectNoGLErrors(); }

    std::unique_ptr<Application> application;
    std::unique_ptr<SceneObject_PostEffect> finalPass;
    SceneObject root;
};

struct ResizeCase {
    int width;
    int height;
    Viewport picture;
    const char* what;
};

// Sizes inside the test display's 1280 x 1024 screen.
const ResizeCase resizeCases[] = {
    {1200, 600, {200, 0, 800, 600}, "wider: pillarbox"},
    {600, 900, {0, 225, 600, 450}, "taller: letterbox"},
    {800, 600, {0, 0, 800, 600}, "4:3: filled"},
    {1024, 768, {0, 0, 1024, 768}, "back to the opening size"},
};

TEST_F(PictureViewportGLTest, ResizedWindowShowsThePictureBetweenBlackBars)
{
    for (const ResizeCase& c : resizeCases) {
        SCOPED_TRACE(c.what);
        tovrin_test::resizeWindow(c.width, c.height);
        if (HasFailure())
            return;
        EXPECT_EQ(currentViewport(), c.picture);

        // A frame's window clear with the colour a render target might have left (red), then the
        // final pass: only the picture is green, the rest of the window black, the clear colour kept.
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        root.traverse(Matrix4(), MainPass);
        GLfloat clearColour[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        EXPECT_EQ(clearColour[0], 1.0f) << "clear colour not put back";
        EXPECT_EQ(currentViewport(), c.picture) << "the frame changed the viewport";

        glReadBuffer(GL_BACK);
        const tovrin_test::Pixels pixels = tovrin_test::readPixelsRGBA(0, 0, c.width, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool inPicture = x >= c.picture.x && x < c.picture.x + c.picture.width &&
                                       y >= c.picture.y && y < c.picture.y + c.picture.height;
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * c.width + x) * 4];
                const bool green = p[0] == 0 && p[1] == 255 && p[2] == 0;
                const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
                if (inPicture ? !green : !black)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "pixels neither green inside the picture nor black outside it";
    }
}

TEST_F(PictureViewportGLTest, MinimisedWindowDrawsNothingUntilItComesBack)
{
    // X keeps a minimised window's size; other window systems report a 0 x 0 framebuffer.
    WindowLayer::passGlfw3FramebufferSizeEvent(0, 0);
    EXPECT_EQ(currentViewport(), (Viewport{0, 0, 0, 0}));
    for (int frame = 0; frame < 2; ++frame)
        application->renderFrame();
    EXPECT_TRUE(tovrin_test::glErrors().empty());

    WindowLayer::passGlfw3FramebufferSizeEvent(1024, 768);
    EXPECT_EQ(currentViewport(), (Viewport{0, 0, 1024, 768}));
    application->renderFrame();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    root.traverse(Matrix4(), MainPass);
    glReadBuffer(GL_BACK);
    const tovrin_test::Pixels centre = tovrin_test::readPixelsRGBA(512, 384, 1, 1);
    EXPECT_EQ(centre[1], 255) << "the picture did not come back";
}

} // namespace
