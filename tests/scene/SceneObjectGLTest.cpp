// SceneObject in a real GL context: the order of the traversal's steps, world matrices, the
// RenderPass handed down the tree, and the matrices and light position that reach the program.
#include "support/GLTestContext.h"
#include "scene/SceneGLFixtures.h"

#include "camera/Camera.h"
#include "foundation/Matrix3.h"
#include "scene/SceneObject_RenderFromLight.h"

#include <algorithm>
#include <array>

using scene_test::GLCallSpy;
using scene_test::ProbeNode;
using scene_test::WaterLikeNode;

namespace {

// Uses every uniform the scene node uploads, so that none is optimised away.
const char* const fullVertexShader = R"(#version 330 core
uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform mat4 Model_TransformMatrix;
uniform mat4 Camera_TransformMatrix_LastFrame;
uniform mat4 Camera_TempTransformMatrix;
uniform mat3 NormalMatrix;
uniform vec4 Light0Position;
in vec3 in_Position;
out vec4 shade;
void main()
{
    gl_Position = Camera_ProjectionMatrix * Camera_TransformMatrix * Model_TransformMatrix * vec4(in_Position, 1.0);
    shade = Camera_TransformMatrix_LastFrame * Light0Position
          + Camera_TempTransformMatrix * vec4(NormalMatrix * in_Position, 1.0);
}
)";

// Only the three matrices every program is expected to have.
const char* const coreVertexShader = R"(#version 330 core
uniform mat4 Camera_ProjectionMatrix;
uniform mat4 Camera_TransformMatrix;
uniform mat4 Model_TransformMatrix;
in vec3 in_Position;
out vec4 shade;
void main()
{
    gl_Position = Camera_ProjectionMatrix * Camera_TransformMatrix * Model_TransformMatrix * vec4(in_Position, 1.0);
    shade = vec4(1.0);
}
)";

// None of the scene node's uniforms.
const char* const plainVertexShader = R"(#version 330 core
in vec3 in_Position;
out vec4 shade;
void main()
{
    gl_Position = vec4(in_Position, 1.0);
    shade = vec4(1.0);
}
)";

const char* const shadeFragmentShader = R"(#version 330 core
in vec4 shade;
out vec4 colour;
void main() { colour = shade; }
)";

// A matrix whose sixteen elements are first, first + 1, ... (distinct, so any mix-up shows).
Matrix4 patterned(float first)
{
    Matrix4 matrix;
    // Element i holds first + i: patterned(100) holds 100 to 115, so a transposed, shifted or
    // swapped upload fails an element-wise comparison.
    for (int i = 0; i < 16; ++i)
        matrix[i] = first + static_cast<float>(i);
    return matrix;
}

// glGetUniformfv reads a uniform's current value from the linked program into a buffer of count
// floats, so count must be the uniform's size: 16 for a mat4, 9 for a mat3, 4 for a vec4.
std::vector<float> uniformValues(GLuint program, const char* name, int count)
{
    std::vector<float> values(count);
    glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
    return values;
}

// The 16 floats are taken in storage order, the same order glGetUniformfv returns, so the two
// vectors compare element by element.
std::vector<float> elements(const Matrix4& matrix) { return std::vector<float>(matrix.m, matrix.m + 16); }

// The 1e-5 tolerance absorbs rounding from multiplying matrices while the world matrix is built.
void expectMatrixNear(const Matrix4& actual, const Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

// The translation column of a world matrix: where the node's origin ends up.
std::array<float, 3> origin(const Matrix4& world) { return {world[12], world[13], world[14]}; }

// Each test gets three programs registered by name, differing only in which of the node's uniforms
// they declare, with "full" current at the start.
class SceneObjectGLTest : public tovrin_test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        scene_test::addProgram("full", fullVertexShader, shadeFragmentShader);
        scene_test::addProgram("core", coreVertexShader, shadeFragmentShader);
        scene_test::addProgram("plain", plainVertexShader, shadeFragmentShader);
        // Uploads go into whichever program is current, so "full" is made current before any
        // traversal runs; the other programs are made current only by the test that needs them.
        ShaderManager::instance().activateShader("full");
        // The id is cached because uniformValues reads back from this program by id.
        fullProgram = scene_test::programNamed("full");
    }

    GLuint fullProgram = 0;
};

// The journal shows the order of steps: a node's pre-render, then each child's whole traversal in
// the order the children were added, then the node's own render.
TEST_F(SceneObjectGLTest, ChildrenAreDrawnBetweenTheParentsPreRenderAndRender)
{
    std::vector<std::string> journal;
    ProbeNode p("P", &journal), q("Q", &journal), r("R", &journal);
    p.addChild(&q);
    p.addChild(&r);
    // Q and R get different local matrices, so their world matrices differ from each other and
    // from P's; a stale upload from a parent or sibling then fails the check in onRender.
    q.setLocalMatrix(translate(Matrix4(), Vector3(1, 0, 0)));
    r.setLocalMatrix(translate(Matrix4(), Vector3(0, 2, 0)));

    // Each render step must find its own node's world matrix already uploaded.
    std::vector<std::string> mismatches;
    for (ProbeNode* node : {&p, &q, &r})
        node->onRender = [&](ProbeNode& self) {
            // The value read back is whatever Model_TransformMatrix holds at the moment this node
            // renders. P renders after R, so P passes only if its own matrix is uploaded again
            // after its children have run.
            if (uniformValues(fullProgram, "Model_TransformMatrix", 16) != elements(self.worldMatrix))
                mismatches.push_back(self.name);
        };

    // An identity parent matrix makes P's world matrix equal its local matrix, the identity.
    p.traverse(Matrix4(), MainPass);

    EXPECT_EQ(journal, (std::vector<std::string>{"pre P", "pre Q", "render Q", "pre R", "render R", "render P"}));
    // gtest evaluates the streamed message only when the check fails, that is when mismatches is
    // non-empty, so front() always has an element to return.
    EXPECT_TRUE(mismatches.empty()) << "render step without its own upload: " << mismatches.front();
}

TEST_F(SceneObjectGLTest, WorldMatrixAppliesLocalFirstThenParent)
{
    // P moves by (10, 0, 0), L scales by 2, K moves by (0, 1, 0): K's origin lands at P(L(0, 1, 0)) = (10, 2, 0).
    ProbeNode child, grandchild;
    child.setLocalMatrix(scale(Matrix4(), Vector3(2, 2, 2)));
    grandchild.setLocalMatrix(translate(Matrix4(), Vector3(0, 1, 0)));
    child.addChild(&grandchild);

    // The world matrix is parent × local. The child is T(10,0,0)·S(2). The grandchild is that
    // times T(0,1,0), and the scale doubles the y step to 2.
    child.traverse(translate(Matrix4(), Vector3(10, 0, 0)), MainPass);

    // The constructor fills the diagonal with 2, so element 15 is reset to 1 and the x translation
    // is put at element 12. With the order reversed, S(2)·T(10,0,0) would put 20 there.
    Matrix4 expectedChild(2.0f);
    expectedChild[15] = 1.0f;
    expectedChild[12] = 10.0f;
    expectMatrixNear(child.worldMatrix, expectedChild);
    Matrix4 expectedGrandchild = expectedChild;
    expectedGrandchild[13] = 2.0f;
    expectMatrixNear(grandchild.worldMatrix, expectedGrandchild);
}

// Only a SceneObject_RenderFromLight or a water node changes the pass for its subtree. A water
// node already inside the light view keeps LightViewPass and does nothing, while a water node
// outside it records two actions and hands ReflectionPass down.
TEST_F(SceneObjectGLTest, PassIsHandedDownAndChangedOnlyByLightViewAndWater)
{
    // root
    //   direct                                   pass 0
    //   light view -> inLight                    pass 2
    //              -> water -> group -> underWaterInLight   pass 2 (the water stays idle)
    //   water -> group -> reflected              pass 1
    SceneObject root, lightGroup, reflectedGroup;
    SceneObject_RenderFromLight lightView;
    WaterLikeNode waterInLight, water;
    ProbeNode direct, inLight, underWaterInLight, reflected;
    root.addChild(&direct);
    root.addChild(&lightView);
    lightView.addChild(&inLight);
    lightView.addChild(&waterInLight);
    waterInLight.addChild(&lightGroup);
    lightGroup.addChild(&underWaterInLight);
    root.addChild(&water);
    water.addChild(&reflectedGroup);
    reflectedGroup.addChild(&reflected);

    // The traversal starts at MainPass, which a plain SceneObject passes to its children
    // unchanged.
    root.traverse(Matrix4(), MainPass);

    const struct {
        const char* where;
        const ProbeNode& node;
        RenderPass pass;
    } cases[] = {
        {"child of the root", direct, MainPass},
        {"below the light view", inLight, LightViewPass},
        {"below a water node inside the light view", underWaterInLight, LightViewPass},
        {"below a water node", reflected, ReflectionPass},
    };
    // Each probe appends the pass of every traversal it receives, so a one-element vector also
    // shows the node was visited exactly once.
    for (const auto& c : cases)
        EXPECT_EQ(c.node.passes, std::vector<RenderPass>{c.pass}) << c.where;
    // actions counts what the water node did on its own; 0 here and 2 below tell an idle water
    // node from an active one.
    EXPECT_EQ(waterInLight.actions, 0);
    EXPECT_EQ(water.actions, 2);
}

// A node added to two parents is traversed once under each parent, in the order the parents were
// added, with that parent's world matrix and pass.
TEST_F(SceneObjectGLTest, NodeUnderTwoParentsIsDrawnWithEachParentsMatrixAndPass)
{
    SceneObject root, first;
    WaterLikeNode second;
    ProbeNode shared;
    first.setLocalMatrix(translate(Matrix4(), Vector3(1, 0, 0)));
    second.setLocalMatrix(translate(Matrix4(), Vector3(0, 0, 3)));
    root.addChild(&first);
    root.addChild(&second);
    first.addChild(&shared);
    second.addChild(&shared);

    root.traverse(Matrix4(), MainPass);

    // ASSERT, not EXPECT, stops the test here, so the worlds[1] access below cannot go past the
    // end.
    ASSERT_EQ(shared.worlds.size(), 2u);
    // The world matrices are built from pure translations of the identity, so their origins are
    // exact and compare without tolerance.
    EXPECT_EQ(origin(shared.worlds[0]), (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(origin(shared.worlds[1]), (std::array<float, 3>{0, 0, 3}));
    EXPECT_EQ(shared.passes, (std::vector<RenderPass>{MainPass, ReflectionPass}));
    // The node keeps the values of its latest traversal.
    EXPECT_EQ(origin(shared.worldMatrix), (std::array<float, 3>{0, 0, 3}));
    EXPECT_EQ(shared.renderPass, ReflectionPass);
}

TEST_F(SceneObjectGLTest, TraversalUploadsCameraModelMatricesAndLight)
{
    // Camera is a singleton, so these matrices stay set after this test; the normal-matrix test
    // sets the view it relies on itself.
    Camera& camera = Camera::instance();
    // The patterned matrices start at 100, 200 and 300, so no two uploaded matrices share an
    // element, and any two uniforms swapped in the upload would fail.
    camera.projection = patterned(100);
    camera.view = translate(rotate(Matrix4(), 30, Vector3(0, 1, 0)), Vector3(1, 2, 3));
    camera.previousView = patterned(200);
    camera.lightViewProjection = patterned(300);
    SceneObject node;
    // node.worldMatrix becomes T(5,0,0)·S(2,3,4) during the traversal below, and that is the value
    // Model_TransformMatrix must hold.
    node.setLocalMatrix(scale(Matrix4(), Vector3(2, 3, 4)));

    // The light position depends on the clock, so it cannot be predicted exactly; readings taken
    // just before and just after the traversal bracket the uploaded value.
    const Vector3 lightBefore = animatedLightPosition();
    node.traverse(translate(Matrix4(), Vector3(5, 0, 0)), MainPass);
    const Vector3 lightAfter = animatedLightPosition();

    EXPECT_EQ(uniformValues(fullProgram, "Camera_ProjectionMatrix", 16), elements(camera.projection));
    EXPECT_EQ(uniformValues(fullProgram, "Camera_TransformMatrix", 16), elements(camera.view));
    EXPECT_EQ(uniformValues(fullProgram, "Model_TransformMatrix", 16), elements(node.worldMatrix));
    EXPECT_EQ(uniformValues(fullProgram, "Camera_TransformMatrix_LastFrame", 16), elements(camera.previousView));
    EXPECT_EQ(uniformValues(fullProgram, "Camera_TempTransformMatrix", 16), elements(camera.lightViewProjection));

    // The light moves with the clock: the uploaded position lies between the two readings around the traversal.
    const std::vector<float> light = uniformValues(fullProgram, "Light0Position", 4);
    const float before[3] = {lightBefore.x, lightBefore.y, lightBefore.z};
    const float after[3] = {lightAfter.x, lightAfter.y, lightAfter.z};
    for (int i = 0; i < 3; ++i) {
        // Each component must lie within the two readings, with 1e-4 slack for rounding.
        EXPECT_GE(light[i], std::min(before[i], after[i]) - 1e-4f) << "component " << i;
        EXPECT_LE(light[i], std::max(before[i], after[i]) + 1e-4f) << "component " << i;
    }
    // A w of 1 marks the uploaded vector as a position, not a direction.
    EXPECT_EQ(light[3], 1.0f);
}

// The uploaded NormalMatrix is the inverse transpose of the upper 3×3 of view × world. For
// S(1,2,4) that is diag(1, 0.5, 0.25), and a uniform scale of 25 gives 1/25, not a normalised 1.
// Translations lie outside the 3×3, so they leave the identity.
TEST_F(SceneObjectGLTest, NormalMatrixIsInverseTransposeOfModelView)
{
    const struct {
        const char* what;
        Matrix4 view;
        Matrix4 world;
        std::array<float, 3> diagonal; // every case has a diagonal result
    } cases[] = {
        {"identity view and world", Matrix4(), Matrix4(), {1, 1, 1}},
        {"uniform scale 25", Matrix4(), scale(Matrix4(), Vector3(25, 25, 25)), {1 / 25.0f, 1 / 25.0f, 1 / 25.0f}},
        {"non-uniform scale", Matrix4(), scale(Matrix4(), Vector3(1, 2, 4)), {1, 0.5f, 0.25f}},
        {"translations do not reach normals", translate(Matrix4(), Vector3(7, 8, 9)),
         translate(Matrix4(), Vector3(-1, 5, 2)), {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The view goes into the Camera singleton before the traversal, because the upload reads
        // it from there.
        Camera::instance().view = c.view;
        SceneObject node;
        node.setLocalMatrix(c.world);
        node.traverse(Matrix4(), MainPass);

        // Elements 0, 4 and 8 are the diagonal whether the 3×3 is stored by rows or by columns, so
        // the expected value does not depend on the storage order.
        std::vector<float> expected(9, 0.0f);
        expected[0] = c.diagonal[0];
        expected[4] = c.diagonal[1];
        expected[8] = c.diagonal[2];
        const std::vector<float> normal = uniformValues(fullProgram, "NormalMatrix", 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(normal[i], expected[i], 1e-6f) << "element " << i;
    }
}

TEST_F(SceneObjectGLTest, NormalMatrixIsNeitherLookedUpNorSentWithoutTheFlag)
{
    // A sentinel value of all nines is written straight into the program first; if it is still
    // there after the unflagged upload, the node did not overwrite the normal matrix.
    const float sentinel[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    glUniformMatrix3fv(glGetUniformLocation(fullProgram, "NormalMatrix"), 1, GL_FALSE, sentinel);
    SceneObject node;
    const auto normalMatrixLookups = [] {
        return std::count(GLCallSpy::uniformLookups.begin(), GLCallSpy::uniformLookups.end(), "NormalMatrix");
    };

    {
        GLCallSpy spy;
        // With the flag false, uploadMatrices must not even look up "NormalMatrix", let alone send
        // a mat3.
        node.uploadMatrices(false);
        EXPECT_EQ(normalMatrixLookups(), 0);
        EXPECT_EQ(GLCallSpy::matrix3Uploads, 0);
    }
    EXPECT_EQ(uniformValues(fullProgram, "NormalMatrix", 9), std::vector<float>(sentinel, sentinel + 9));

    GLCallSpy spy;
    // With the flag true, there is exactly one lookup and one mat3 upload.
    node.uploadMatrices(true);
    EXPECT_EQ(normalMatrixLookups(), 1);
    EXPECT_EQ(GLCallSpy::matrix3Uploads, 1);
}

// The three core matrices and the normal matrix are sent to every program, even one that lacks
// them; then they go to location -1. The two optional mat4 uniforms and the light are sent only
// where the program declares them.
TEST_F(SceneObjectGLTest, OptionalUniformsAreSentOnlyToProgramsThatHaveThem)
{
    const struct {
        const char* program;
        size_t matrixUploads;    // glUniformMatrix4fv calls
        bool coreAtMinusOne;     // the three core matrices go to location -1
        int lightUploads;        // glUniform4f calls
    } cases[] = {
        {"full", 5, false, 1},
        {"core", 3, false, 0},
        {"plain", 3, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // The program is made current before the upload, because uploadMatrices looks up locations
        // in the current program.
        ShaderManager::instance().activateShader(c.program);
        SceneObject node;
        GLCallSpy spy;

        node.uploadMatrices(true);

        // matrix4Uploads records the location of each glUniformMatrix4fv call in order, and the
        // first three are the core matrices; ASSERT keeps the indexing below in range.
        ASSERT_EQ(GLCallSpy::matrix4Uploads.size(), c.matrixUploads);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(GLCallSpy::matrix4Uploads[i] == -1, c.coreAtMinusOne) << "core matrix " << i;
        // Every row expects one mat3 upload, even "plain", where NormalMatrix has no location.
        EXPECT_EQ(GLCallSpy::matrix3Uploads, 1);
        EXPECT_EQ(GLCallSpy::vec4Uploads, c.lightUploads);
    }
}

} // namespace
