// The Application in its own window and context, opened through the window layer as the program
// does: the start-up log lines, the global GL state read back, the title, and the frame
// (assembly from the shipped data on the first frame only, the frame-rate title on a held clock).
#include "app/Application.h"
#include "app/PipelineAssembly.h"
#include "app/StartupRegistration.h"
#include "platform/WindowLayer.h"
#include "foundation/Logger.h"
#include "resources/ShaderManager.h"
#include "scene/SceneObject.h"
#include "support/GLTestContext.h"
#include "support/TestLog.h"
#include "support/TestPaths.h"

#include "WindowTitle.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const creationTitle = "Tovrin - Realtime Rendering Project written by Quorvath";

// Opens the Application as the entry point does (every log level kept in log.txt), then
// collects driver-reported GL errors; any error fails the test.
class ApplicationGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Logger::instance().fileThreshold = Logger::TRACE;
        ASSERT_EQ(glfwInit(), 1);
        application = std::make_unique<Application>();
        tovrin_test::collectGLErrorsOnCurrentContext();
    }

    void TearDown() override
    {
        tovrin_test::expectNoGLErrors();
    }

    // Frames draw with the current program: give them one, as start-up registration would.
    void registerAProgram()
    {
        tovrin_test::writeFile("shaders/plain.vs", "#version 330 core\n"
                                                   "in vec3 in_Position;\n"
                                                   "void main() { gl_Position = vec4(in_Position, 1.0); }\n");
        tovrin_test::writeFile("shaders/plain.fs", "#version 330 core\n"
                                                   "out vec4 out_Color;\n"
                                                   "void main() { out_Color = vec4(1.0); }\n");
        ShaderManager::instance().addShader("plain", "shaders/plain.vs", "shaders/plain.fs");
        ShaderManager::instance().activateShader("plain");
    }

    std::unique_ptr<Application> application;
};

TEST_F(ApplicationGLTest, OpeningLogsTheStepsAndTheVersionLine)
{
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::vector<std::string> expected = {
        "TRACE OpenGL window initialized",
        "TRACE glew initialized",
        "DEBUG Opened context with OpenGL Version " + version,
        "TRACE got rendering context with core profile",
        "DEBUG graphic initialized",
    };
    EXPECT_EQ(tovrin_test::logLines(), expected);
    EXPECT_EQ(application->width, 1024);
    EXPECT_EQ(application->height, 768);
    EXPECT_EQ(application->rootNode, nullptr);
    EXPECT_EQ(application->sceneNode, nullptr);
    EXPECT_EQ(app_test::currentWindowTitle(), creationTitle);
}

TEST_F(ApplicationGLTest, ContextIsCoreProfileWithTheRequestedBuffers)
{
    GLint major = 0, minor = 0, profile = 0, samples = 0, depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_EQ(profile, GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);

    // The window must be sRGB-capable for the enabled sRGB conversion to reach the final image.
    GLint encoding = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    EXPECT_EQ(encoding, GL_SRGB);
}

TEST_F(ApplicationGLTest, GlobalStateIsTheBaselineEveryNodeAssumes)
{
    struct Capability {
        GLenum name;
        const char* what;
    };
    for (const Capability& c : {Capability{GL_FRAMEBUFFER_SRGB, "sRGB framebuffer"},
                                Capability{GL_DEPTH_TEST, "depth test"},
                                Capability{GL_CULL_FACE, "face culling"}})
        EXPECT_TRUE(glIsEnabled(c.name)) << c.what;
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    struct Value {
        GLenum name;
        GLint expected;
        const char* what;
    };
    for (const Value& v : {Value{GL_DEPTH_FUNC, GL_LEQUAL, "depth function"},
                           Value{GL_CULL_FACE_MODE, GL_BACK, "cull mode"},
                           Value{GL_FRONT_FACE, GL_CCW, "front face"}}) {
        GLint value = 0;
        glGetIntegerv(v.name, &value);
        EXPECT_EQ(value, v.expected) << v.what;
    }

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);
}

TEST_F(ApplicationGLTest, FirstFrameAssemblesThePipelineOnceFromTheShippedData)
{
    // The build's run directory holds the shipped shaders, textures and mesh; link them in.
    for (const char* folder : {"shaders", "textures", "models"}) {
        const std::string shipped = tovrin_test::runDir() + "/" + folder;
        if (!std::filesystem::is_directory(shipped))
            GTEST_SKIP() << "the build has not produced " << shipped << " yet";
        std::filesystem::create_directory_symlink(shipped, folder);
    }
    registerProgramsAndTextures();

    ASSERT_EQ(frameCount, 0);
    application->renderFrame();
    ASSERT_NE(application->rootNode, nullptr);
    SceneObject* const root = application->rootNode;
    const std::vector<SceneObject*> nodes = ownedNodes.nodes;
    EXPECT_EQ(nodes.size(), 21u);
    EXPECT_EQ(frameCount, 1);

    application->renderFrame();
    EXPECT_EQ(frameCount, 2);
    EXPECT_EQ(application->rootNode, root);
    EXPECT_EQ(ownedNodes.nodes, nodes);
    EXPECT_EQ(tovrin_test::readFile("log.txt").find("ERROR"), std::string::npos) << tovrin_test::readFile("log.txt");
}

struct TitleCase {
    double lastUpdate;  // lastTitleTime before the frame
    double now;         // the (held) clock during the frame
    int framesBefore;   // framesSinceTitle before the frame
    const char* title;  // expected title after the frame; nullptr: unchanged
};

// The figure is the frames of the interval (this one included) times ten.
const TitleCase titleCases[] = {
    {0.0, 0.0999, 0, nullptr},
    {0.0, 0.1, 0, "Tovrin - by Quorvath, FPS:10"},
    {5.0, 5.25, 60, "Tovrin - by Quorvath, FPS:610"},
    {7.0, 7.05, 60, nullptr},
};

TEST_F(ApplicationGLTest, FrameRateTitleIsSetOnceATenthOfASecondHasPassed)
{
    // A tree already in place (an empty group drawn with a trivial program) keeps the frames light.
    registerAProgram();
    SceneObject root;
    application->rootNode = &root;
    frameCount = 1;
    WindowLayer::holdClock(true);
    for (const TitleCase& c : titleCases) {
        SCOPED_TRACE(testing::Message() << "last update " << c.lastUpdate << ", now " << c.now);
        const std::string before = app_test::currentWindowTitle();
        lastTitleTime = c.lastUpdate;
        framesSinceTitle = c.framesBefore;
        glfwSetTime(c.now);
        application->renderFrame();
        if (c.title == nullptr) {
            EXPECT_EQ(app_test::currentWindowTitle(), before);
            EXPECT_EQ(lastTitleTime, c.lastUpdate);
            EXPECT_EQ(framesSinceTitle, c.framesBefore + 1);
        } else {
            EXPECT_EQ(app_test::currentWindowTitle(), c.title);
            EXPECT_EQ(lastTitleTime, c.now);
            EXPECT_EQ(framesSinceTitle, 0);
        }
    }
}

} // namespace
