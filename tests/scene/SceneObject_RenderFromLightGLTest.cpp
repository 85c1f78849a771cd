// SceneObject_RenderFromLight in a real GL context: the pass, culling and camera its subtree sees,
// what it hands back afterwards, and what it leaves in the shadow-map target it is drawn into.
#include "support/GLTestContext.h"
#include "scene/SceneGLFixtures.h"

#include "camera/Camera.h"
#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_RenderFromLight.h"

#include <array>

using scene_test::ProbeNode;
using scene_test::WaterLikeNode;

namespace {

const char* const vertexShader = R"(#version 330 core
uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform mat4 Model_TransformMatrix;
in vec3 in_Position;
void main() { gl_Position = Camera_ProjectionMatrix * Camera_TransformMatrix * Model_TransformMatrix * vec4(in_Position, 1.0); }
)";
const char* const fragmentShader = R"(#version 330 core
out vec4 colour;
void main() { colour = vec4(1.0); }
)";

std::vector<float> elements(const Matrix4& matrix) { return std::vector<float>(matrix.m, matrix.m + 16); }

std::array<GLfloat, 4> clearColour()
{
    std::array<GLfloat, 4> colour{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour.data());
    return colour;
}

GLint cullFaceMode()
{
    GLint mode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    return mode;
}

class SceneObject_RenderFromLightGLTest : public tovrin_test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        scene_test::loadFirstTexture();
        // Every traversal uploads into the current program, so one is always current (as after start-up).
        scene_test::addProgram("plain", vertexShader, fragmentShader);
        ShaderManager::instance().activateShader("plain");
    }
};

TEST_F(SceneObject_RenderFromLightGLTest, SubtreeSeesTheLightAndTheViewerGetsItsCameraBack)
{
    Camera& camera = Camera::instance();
    camera.view = translate(Matrix4(), Vector3(1, 2, 3));
    camera.projection = scale(Matrix4(), Vector3(2, 2, 2));
    const Matrix4 viewerView = camera.view, viewerProjection = camera.projection;
    glCullFace(GL_FRONT_AND_BACK); // the node sets back-face culling afterwards, whatever was there

    SceneObject_RenderFromLight lightView;
    ProbeNode child, underWater;
    WaterLikeNode water;
    lightView.addChild(&child);
    lightView.addChild(&water);
    water.addChild(&underWater);
    Matrix4 seenView, seenProjection;
    GLint seenCulling = 0;
    std::array<GLfloat, 4> seenClearColour{};
    child.onPreRender = [&](ProbeNode&) {
        seenView = camera.view;
        seenProjection = camera.projection;
        seenCulling = cullFaceMode();
        seenClearColour = clearColour();
    };

    lightView.traverse(Matrix4(), MainPass);

    // Inside: light-view pass for everything below, a water node idle, front faces culled, the light's camera.
    EXPECT_EQ(child.passes, std::vector<RenderPass>{LightViewPass});
    EXPECT_EQ(underWater.passes, std::vector<RenderPass>{LightViewPass});
    EXPECT_EQ(water.actions, 0);
    EXPECT_EQ(seenCulling, GL_FRONT);
    EXPECT_NE(elements(seenView), elements(viewerView));
    EXPECT_NE(elements(seenProjection), elements(viewerProjection));

    // Afterwards: the viewer's matrices, back-face culling, a transparent black clear colour,
    // and the light's projection * view still there for later programs.
    EXPECT_EQ(elements(camera.view), elements(viewerView));
    EXPECT_EQ(elements(camera.projection), elements(viewerProjection));
    EXPECT_EQ(elements(camera.lightViewProjection), elements(seenProjection * seenView));
    EXPECT_EQ(cullFaceMode(), GL_BACK);
    EXPECT_EQ(seenClearColour, (std::array<GLfloat, 4>{0, 0, 0, 0}));
    EXPECT_EQ(clearColour(), (std::array<GLfloat, 4>{0, 0, 0, 0}));
}

TEST_F(SceneObject_RenderFromLightGLTest, ClearsTheTargetColourToRedAndKeepsItsDepth)
{
    // In its place in the frame: inside the float shadow-map target. A sibling drawn before it leaves
    // depth 0.25, which the light view must not clear away.
    SceneObject_FBO target(8, 8, "fbo_light_color", true);
    ProbeNode depthMarker, inside;
    SceneObject_RenderFromLight lightView;
    target.addChild(&depthMarker);
    target.addChild(&lightView);
    lightView.addChild(&inside);
    depthMarker.onPreRender = [](ProbeNode&) {
        glClearDepth(0.25);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
    };
    GLfloat depthInside = 0;
    inside.onPreRender = [&](ProbeNode&) { glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthInside); };

    target.traverse(Matrix4(), MainPass);

    EXPECT_NEAR(depthInside, 0.25f, 1e-6f);
    const std::vector<float> texels = scene_test::readTextureRGBAFloat(target.colorTexture, 8, 8);
    for (int i = 0; i < 64; ++i) {
        const std::vector<float> texel(texels.begin() + 4 * i, texels.begin() + 4 * i + 4);
        EXPECT_EQ(texel, (std::vector<float>{1, 0, 0, 0})) << "texel " << i;
    }
}

} // namespace
