// SceneObject_FBO in a real GL context: which framebuffer and viewport are in force inside and after
// nested targets, the clear, the attachment formats, what the textures really store and sample,
// the texture-unit rotation, the log lines, and which GL objects destruction deletes.
#include "support/GLTestContext.h"
#include "support/OutputCapture.h"
#include "support/TestLog.h"
#include "scene/SceneGLFixtures.h"

#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_PostEffect.h"

#include <array>
#include <memory>
#include <utility>
#include <unistd.h>
#include <GLFW/glfw3.h>

using scene_test::GLCallSpy;
using scene_test::ProbeNode;

namespace {

// Bound framebuffer and viewport.
typedef std::pair<GLint, std::array<GLint, 4>> TargetState;

// The bound framebuffer, where 0 is the window, and the viewport as x, y, width, height are what
// later draws would go to.
TargetState currentTarget()
{
    TargetState state;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &state.first);
    glGetIntegerv(GL_VIEWPORT, state.second.data());
    return state;
}

// These helpers bind the object, query it, then bind 0. The 2D texture binding on the active unit,
// or the framebuffer binding, is left at 0, not restored to its earlier value.
GLint textureParameter(GLuint texture, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

GLint textureLevelParameter(GLuint texture, GLint level, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

GLint attachmentParameter(GLuint framebuffer, GLenum attachment, GLenum parameter)
{
    GLint value = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, parameter, &value);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return value;
}

using scene_test::copyFragmentShader;
using scene_test::quadVertexShader;

// Each test starts with the first texture loaded, "copy" as the current program, and a 1024×768
// viewport that the targets must restore.
class SceneObject_FBOGLTest : public tovrin_test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        scene_test::loadFirstTexture();
        // Every traversal uploads into the current program, so one is always current (as after start-up).
        scene_test::addProgram("copy", quadVertexShader, copyFragmentShader);
        ShaderManager::instance().activateShader("copy");
        glViewport(0, 0, 1024, 768);
    }
};

TEST_F(SceneObject_FBOGLTest, TargetUnderTheRootReturnsToTheWindowAndItsViewport)
{
    // The odd offsets catch a target that resets the viewport to fixed values instead of restoring
    // the one it found.
    glViewport(3, 5, 1000, 700); // whatever was in force before the target
    SceneObject root;
    SceneObject_FBO target(64, 32, "target", false);
    ProbeNode inside;
    root.addChild(&target);
    target.addChild(&inside);
    TargetState seenInside;
    inside.onPreRender = [&](ProbeNode&) { seenInside = currentTarget(); };

    root.traverse(Matrix4(), MainPass);

    // Inside the target, the target's own framebuffer is bound and the viewport covers exactly its
    // 64×32 size.
    EXPECT_EQ(seenInside, (TargetState{static_cast<GLint>(target.framebuffer), {0, 0, 64, 32}}));
    EXPECT_EQ(currentTarget(), (TargetState{0, {3, 5, 1000, 700}}));
    // framebufferStack is static and shared by all targets; each target pushes when it is entered
    // and pops when it is left, so it ends empty.
    EXPECT_TRUE(SceneObject_FBO::framebufferStack.empty());
}

TEST_F(SceneObject_FBOGLTest, NestedTargetReturnsToTheEnclosingTarget)
{
    SceneObject root;
    SceneObject_FBO outer(64, 32, "outer", false);
    SceneObject_FBO inner(16, 8, "inner", true);
    ProbeNode inInner, afterInner;
    root.addChild(&outer);
    outer.addChild(&inner);
    inner.addChild(&inInner);
    // afterInner is added after inner, so its pre-render runs only once inner is done, and it
    // shows whether the outer framebuffer and viewport came back.
    outer.addChild(&afterInner);
    TargetState seenInInner, seenAfterInner;
    inInner.onPreRender = [&](ProbeNode&) { seenInInner = currentTarget(); };
    afterInner.onPreRender = [&](ProbeNode&) { seenAfterInner = currentTarget(); };

    root.traverse(Matrix4(), MainPass);

    EXPECT_EQ(seenInInner, (TargetState{static_cast<GLint>(inner.framebuffer), {0, 0, 16, 8}}));
    EXPECT_EQ(seenAfterInner, (TargetState{static_cast<GLint>(outer.framebuffer), {0, 0, 64, 32}}));
    EXPECT_EQ(currentTarget(), (TargetState{0, {0, 0, 1024, 768}}));
    EXPECT_TRUE(SceneObject_FBO::framebufferStack.empty());
}

TEST_F(SceneObject_FBOGLTest, EnteringClearsToOpaqueBlackAndFarDepth)
{
    // One colour target and one scene target (the two-argument constructor) are both checked.
    const std::unique_ptr<SceneObject_FBO> targets[] = {
        std::make_unique<SceneObject_FBO>(8, 8, "colour", false),
        std::make_unique<SceneObject_FBO>(8, 8),
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target->colorTextureName);
        // Leave something to clear away, and a different clear colour and depth in force.
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        // The target is first filled with white at depth 0.5, and a different clear colour is left
        // in force, so the black and the depth of 1.0 read inside can only come from the target's
        // own clear.
        glClearColor(1, 1, 1, 1);
        glClearDepth(0.5);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.3f, 0.6f, 0.9f, 0.5f);

        ProbeNode inside;
        target->addChild(&inside);
        std::array<GLfloat, 4> clearColour{};
        std::vector<unsigned char> pixel;
        GLfloat depth = 0;
        inside.onPreRender = [&](ProbeNode&) {
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
            pixel = tovrin_test::readPixelsRGBA(7, 7, 1, 1);
            glReadPixels(7, 7, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        };

        target->traverse(Matrix4(), MainPass);

        EXPECT_EQ(clearColour, (std::array<GLfloat, 4>{0, 0, 0, 1}));
        EXPECT_EQ(pixel, (std::vector<unsigned char>{0, 0, 0, 255}));
        EXPECT_EQ(depth, 1.0f);
        std::array<GLfloat, 4> clearColourAfter{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColourAfter.data());
        // After the traversal the clear colour stays opaque black; the target does not restore the
        // colour that was in force before.
        EXPECT_EQ(clearColourAfter, (std::array<GLfloat, 4>{0, 0, 0, 1}));
    }
}

TEST_F(SceneObject_FBOGLTest, AttachmentsHaveTheFormatsOfTheirKind)
{
    // Both colour and float targets take a name and a float flag; the flag picks GL_RGBA32F over
    // GL_SRGB8_ALPHA8. The two-argument form builds a scene target named "fbo_scene".
    const struct {
        const char* kind;
        std::unique_ptr<SceneObject_FBO> target;
        GLint colourFormat;
        const char* colourName;
    } cases[] = {
        {"colour target", std::make_unique<SceneObject_FBO>(40, 24, "colour", false), GL_SRGB8_ALPHA8, "colour"},
        {"float colour target", std::make_unique<SceneObject_FBO>(40, 24, "float", true), GL_RGBA32F, "float"},
        {"scene target", std::make_unique<SceneObject_FBO>(40, 24), GL_SRGB8_ALPHA8, "fbo_scene"},
    };
    TextureManager& textures = TextureManager::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const SceneObject_FBO& target = *c.target;
        const GLuint colour = target.colorTexture;

        EXPECT_EQ(attachmentParameter(target.framebuffer, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(colour));
        EXPECT_EQ(textureLevelParameter(colour, 0, GL_TEXTURE_INTERNAL_FORMAT), c.colourFormat);
        EXPECT_EQ(textureLevelParameter(colour, 0, GL_TEXTURE_WIDTH), 40);
        EXPECT_EQ(textureLevelParameter(colour, 0, GL_TEXTURE_HEIGHT), 24);
        // A width of 0 at level 1 means no mipmap level was allocated.
        EXPECT_EQ(textureLevelParameter(colour, 1, GL_TEXTURE_WIDTH), 0) << "no mipmaps";
        EXPECT_EQ(textureParameter(colour, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(textureParameter(colour, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(textureParameter(colour, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(textureParameter(colour, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        // Each colour texture is registered under its name, with unit -1, meaning no texture unit
        // is assigned yet.
        EXPECT_EQ(textures.textures.at(c.colourName), colour);
        EXPECT_EQ(textures.units.at(c.colourName), -1);

        const GLint depthType =
            attachmentParameter(target.framebuffer, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE);
        const GLint depthName =
            attachmentParameter(target.framebuffer, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME);
        // A target with no depth texture name gets a depth renderbuffer. In this table only the
        // scene target has a depth texture, registered as "fbo_scene_Z".
        if (target.depthTextureName == nullptr) {
            EXPECT_EQ(depthType, GL_RENDERBUFFER);
            EXPECT_EQ(depthName, static_cast<GLint>(target.depthRenderbuffer));
            continue;
        }
        const GLuint depth = target.depthTexture;
        EXPECT_EQ(depthType, GL_TEXTURE);
        EXPECT_EQ(depthName, static_cast<GLint>(depth));
        EXPECT_EQ(textureLevelParameter(depth, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH_COMPONENT24);
        EXPECT_EQ(textureLevelParameter(depth, 0, GL_TEXTURE_WIDTH), 40);
        EXPECT_EQ(textureParameter(depth, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(textureParameter(depth, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(textures.textures.at("fbo_scene_Z"), depth);
        EXPECT_EQ(textures.units.at("fbo_scene_Z"), -1);
    }
}

TEST_F(SceneObject_FBOGLTest, SceneDepthTextureSamplesNearest)
{
    // A row of scene depth texels, copied across a float target of another width: every output is
    // one of the texels, where linear filtering would blend neighbours.
    const struct {
        const char* what;
        std::vector<double> depths;
        std::vector<float> expected;
    } cases[] = {
        // Output centres fall at texel coordinates 0.5, 1.0 (boundary: the right texel), 1.5, 2.0.
        {"magnified", {0.25, 0.75}, {0.25f, 0.25f, 0.75f, 0.75f}},
        // Output centres fall at texel coordinates 1.25 and 3.75; linear would give 0.25 and 0.65.
        {"minified", {0.1, 0.3, 0.5, 0.7, 0.9}, {0.3f, 0.7f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The widths come from the table: 2 depth texels copied to 4 outputs when magnifying, 5
        // texels copied to 2 outputs when minifying.
        const int depthWidth = static_cast<int>(c.depths.size()), outputWidth = static_cast<int>(c.expected.size());
        SceneObject root;
        SceneObject_FBO scene(depthWidth, 1);
        ProbeNode depthWriter;
        // The output is a float target, so depths like 0.1 or 0.3 come back to within 1e-5 instead
        // of being rounded to eighths of a byte step.
        SceneObject_FBO samples(outputWidth, 1, "samples", true);
        // This effect draws with the "copy" program, reading the texture registered as
        // fbo_scene_Z.
        SceneObject_PostEffect copyDepth("copy", "fbo_scene_Z", "", "");
        // The scene target is added to the root before the sample target, so its depth is written
        // before the copy reads it.
        root.addChild(&scene);
        scene.addChild(&depthWriter);
        root.addChild(&samples);
        samples.addChild(&copyDepth);
        depthWriter.onPreRender = [&](ProbeNode&) {
            glEnable(GL_SCISSOR_TEST);
            // Clearing one scissored column at a time writes an exact depth per texel, with no
            // shader involved.
            for (int x = 0; x < depthWidth; ++x) {
                glScissor(x, 0, 1, 1);
                glClearDepth(c.depths[x]);
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            // Scissor and clear depth are reset, so the clears made when the sample target is
            // entered cover it all and go back to far depth.
            glDisable(GL_SCISSOR_TEST);
            glClearDepth(1.0);
        };

        root.traverse(Matrix4(), MainPass);

        // Each texel is RGBA, so 4*x is the red channel of output x, where the copied depth lands.
        const std::vector<float> texels = scene_test::readTextureRGBAFloat(samples.colorTexture, outputWidth, 1);
        for (int x = 0; x < outputWidth; ++x)
            EXPECT_NEAR(texels[4 * x], c.expected[x], 1e-5f) << "output " << x;
    }
}

TEST_F(SceneObject_FBOGLTest, FloatTargetStoresValuesBeyondTheByteRange)
{
    SceneObject_FBO target(4, 4, "float", true);
    ProbeNode writer;
    target.addChild(&writer);
    writer.onPreRender = [](ProbeNode&) {
        glClearColor(4.0f, 1234567.0f, -2.0f, 0.5f); // 1234567 needs all 24 bits of a 32-bit float
        glClear(GL_COLOR_BUFFER_BIT);
    };

    target.traverse(Matrix4(), MainPass);

    const std::vector<float> texels = scene_test::readTextureRGBAFloat(target.colorTexture, 4, 4);
    // All 16 texels of the 4×4 target must hold the exact cleared values, out-of-range ones
    // included.
    for (int i = 0; i < 16; ++i) {
        const std::vector<float> texel(texels.begin() + 4 * i, texels.begin() + 4 * i + 4);
        EXPECT_EQ(texel, (std::vector<float>{4.0f, 1234567.0f, -2.0f, 0.5f})) << "texel " << i;
    }
}

TEST_F(SceneObject_FBOGLTest, BuildingATargetMovesTheFrontFreeUnitToTheBack)
{
    std::list<GLint>& freeUnits = TextureManager::instance().freeUnits;
    for (bool sceneTarget : {false, true}) {
        SCOPED_TRACE(sceneTarget ? "scene target" : "colour target");
        // The expected list is built from the list as it stands now, so the check holds no matter
        // how earlier construction has reordered it.
        std::list<GLint> expected = freeUnits;
        expected.push_back(expected.front());
        expected.pop_front();

        const std::unique_ptr<SceneObject_FBO> target =
            sceneTarget ? std::make_unique<SceneObject_FBO>(4, 4) : std::make_unique<SceneObject_FBO>(4, 4, "c", false);

        EXPECT_EQ(freeUnits, expected);
    }
}

TEST_F(SceneObject_FBOGLTest, DestructionDeletesTheTargetsOwnGLObjects)
{
    auto* colour = new SceneObject_FBO(4, 4, "colour", false);
    const GLuint colourTexture = colour->colorTexture, renderbuffer = colour->depthRenderbuffer,
                 colourFramebuffer = colour->framebuffer;
    auto* scene = new SceneObject_FBO(4, 4);
    const GLuint sceneColour = scene->colorTexture, sceneDepth = scene->depthTexture,
                 sceneFramebuffer = scene->framebuffer;
    // The spy counts renderbuffer deletions while both targets are destroyed.
    GLCallSpy spy;

    delete colour;
    EXPECT_FALSE(glIsTexture(colourTexture));
    EXPECT_FALSE(glIsRenderbuffer(renderbuffer));
    EXPECT_FALSE(glIsFramebuffer(colourFramebuffer));
    // Destroying the colour target deletes its texture, renderbuffer and framebuffer, with a
    // single renderbuffer deletion.
    EXPECT_EQ(GLCallSpy::renderbufferDeletes, 1);

    delete scene;
    EXPECT_FALSE(glIsTexture(sceneColour));
    EXPECT_FALSE(glIsTexture(sceneDepth));
    EXPECT_FALSE(glIsFramebuffer(sceneFramebuffer));
    EXPECT_EQ(GLCallSpy::renderbufferDeletes, 1) << "the scene target has no renderbuffer";

    // The registry keeps its entries.
    EXPECT_EQ(TextureManager::instance().textures.count("colour"), 1u);
    EXPECT_EQ(TextureManager::instance().textures.count("fbo_scene_Z"), 1u);
}

TEST_F(SceneObject_FBOGLTest, DestructionWithoutAContextMakesNoGLCall)
{
    // At process exit the nodes are deleted after the window library has taken the context away.
    auto* colour = new SceneObject_FBO(4, 4, "colour", false);
    const GLuint colourTexture = colour->colorTexture;
    GLCallSpy spy;

    // Detaching the context means the destructor has no context to make GL calls on.
    glfwMakeContextCurrent(nullptr);
    delete colour;
    // A current context is needed again, both for the checks below and for later tests.
    tovrin_test::ensureGLContext();

    EXPECT_EQ(GLCallSpy::renderbufferDeletes, 0);
    // The texture still exists once the context is back, so the destructor made no GL call on it.
    EXPECT_TRUE(glIsTexture(colourTexture)) << "the texture was deleted without a context";
}

TEST_F(SceneObject_FBOGLTest, CompletenessIsReportedInTheLog)
{
    // stderr is captured at the file-descriptor level, so it sees the log lines the target writes
    // while it is being built.
    tovrin_test::OutputCapture completeReport(STDERR_FILENO);
    { SceneObject_FBO complete(8, 8, "complete", false); }
    EXPECT_EQ(completeReport.text(), "DEBUG Initialized FBO\n");

    // A zero-sized attachment makes the framebuffer incomplete; its texture is registered by then.
    tovrin_test::OutputCapture incompleteReport(STDERR_FILENO);
    // fatalText runs the lambda and returns the fatal message text; building a 0×0 target writes a
    // FATAL line instead of the DEBUG one.
    EXPECT_EQ(tovrin_test::fatalText([] { SceneObject_FBO incomplete(0, 0, "incomplete", false); }),
              "Failed to initialize FBO");
    EXPECT_EQ(incompleteReport.text(), "FATAL Failed to initialize FBO\n");
    // Registration of the colour texture happens before the completeness check, so the name stays
    // registered even though building failed.
    EXPECT_EQ(TextureManager::instance().textures.count("incomplete"), 1u);
    glBindFramebuffer(GL_FRAMEBUFFER, 0); // the program would have ended with the target bound
}

} // namespace
