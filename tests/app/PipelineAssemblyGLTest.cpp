// The render pipeline assembled in the program's own window and context: the owned nodes and their
// kinds, the tree, the local matrices, and the render targets sized from the window. The plants
// are in PipelinePlantsGLTest.cpp, one drawn frame and the end in PipelineFrameGLTest.cpp.
#include "app/PipelineAssemblyGLFixture.h"

#include "mesh/SceneObject_OgreImport.h"
#include "objects/SceneObject_LightSphere.h"
#include "objects/SceneObject_Skysphere.h"
#include "objects/SceneObject_Terrain.h"
#include "objects/SceneObject_Water.h"
#include "resources/TextureManager.h"
#include "scene/SceneObject.h"
#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_PostEffect.h"
#include "scene/SceneObject_RenderFromLight.h"
#include "support/TestLog.h"

#include <GL/glew.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

using namespace app_test;

namespace {

TEST_F(PipelineAssemblyGLTest, OwnsTwentyOneNodesOfTheirKindsInCreationOrder)
{
    // The log length is taken before assembly so the scan below reads only the lines that
    // assemblePipeline writes, not those from the fixture's registration.
    const size_t linesBefore = tovrin_test::logLines().size();
    application->assemblePipeline();

    // This is an ASSERT because node() indexes with at(): with fewer nodes, every later lookup
    // would throw instead of failing one check.
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));
    // The root is node Root, while sceneNode is Landscape and not SceneGroup.
    EXPECT_EQ(application->rootNode, node(Root));
    EXPECT_EQ(application->sceneNode, node(Landscape));

    // An inclusive run of Node values that share one exact dynamic type. It depends on the enum
    // listing the nodes in creation order: for example, BloomVertical through LightTarget are the
    // seven framebuffer targets.
    struct Kind {
        Node first, last;
        const std::type_info& type;
    };
    const Kind kinds[] = {
        {BloomVertical, LightTarget, typeid(SceneObject_FBO)},
        {LightView, LightView, typeid(SceneObject_RenderFromLight)},
        {BloomStep1, BloomCombine, typeid(SceneObject_PostEffect)},
        {Root, Landscape, typeid(SceneObject)},
        {Sky, Sky, typeid(SceneObject_Skysphere)},
        {Water, Water, typeid(SceneObject_Water)},
        {Terrain, Terrain, typeid(SceneObject_Terrain)},
        {FirstPlants, SecondPlants, typeid(SceneObject_OgreImport)},
        {LightSphere, LightSphere, typeid(SceneObject_LightSphere)},
    };
    for (const Kind& kind : kinds) {
        // typeid on the dereferenced node gives its most-derived type, so a subclass of the
        // expected kind also fails here, unlike nodeAs. The counter is an int cast back to Node
        // because the enum cannot be incremented.
        for (int n = kind.first; n <= kind.last; ++n)
            EXPECT_EQ(typeid(*node(Node(n))), kind.type) << nodeNames[n];
    }

    // One post-effect's program and its three input texture names, where an empty name means the
    // slot is unused.
    struct Effect {
        Node node;
        const char *program, *texture1, *texture2, *texture3;
    };
    // Only the combine step reads three inputs: the scene colour, the bloom result and the scene
    // depth.
    const Effect effects[] = {
        {BloomStep1, "bloom-step1", "fbo_scene", "", ""},
        {BloomStep2, "bloom-step2", "bloom-blurred-vertical", "", ""},
        {BloomStep3, "bloom-step3", "bloom-blurred-horizontal", "", ""},
        {BloomCombine, "bloom-combine", "fbo_scene", "fbo_bloom", "fbo_scene_Z"},
    };
    for (const Effect& e : effects) {
        const SceneObject_PostEffect* effect = nodeAs<SceneObject_PostEffect>(e.node);
        // If an earlier kind check failed, nodeAs gives null, and this ASSERT ends the test before
        // it is dereferenced.
        ASSERT_NE(effect, nullptr) << nodeNames[e.node];
        EXPECT_EQ(effect->programName, e.program);
        EXPECT_EQ(effect->texture1Name, e.texture1) << e.program;
        EXPECT_EQ(effect->texture2Name, e.texture2) << e.program;
        EXPECT_EQ(effect->texture3Name, e.texture3) << e.program;
    }

    // The copy was made before any instance existed and shares the first node's mesh.
    EXPECT_EQ(nodeAs<SceneObject_OgreImport>(SecondPlants)->vertexArray,
              nodeAs<SceneObject_OgreImport>(FirstPlants)->vertexArray);

    // The constructors speak in creation order; the light view and the copy say nothing.
    std::vector<std::string> creationLines;
    const std::vector<std::string> lines = tovrin_test::logLines();
    for (size_t i = linesBefore; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // These three markers keep the constructor lines and drop any other output written during
        // assembly.
        if (line.find("Initialized FBO") != std::string::npos || line.find(" created") != std::string::npos ||
            line.find("Created new") != std::string::npos)
            creationLines.push_back(line);
    }
    // There are sixteen lines for twenty-one nodes: 7 targets, 4 effects, then sky, the line in
    // the water's place, terrain, the mesh import and the light sphere. Root, SceneGroup,
    // Landscape, LightView and SecondPlants add none.
    std::vector<std::string> expected(7, "DEBUG Initialized FBO");
    expected.insert(expected.end(), 4, "DEBUG SceneObject_PostEffect created");
    for (const char* line : {"DEBUG SceneObject_SkySphere created", "DEBUG SceneObject_SimpleTriangle created",
                             "DEBUG SceneObject_Terrain created",
                             "DEBUG Created new SceneObject_OgreImporter1 instance, loaded mesh from "
                             "\"models/Tovrin.mesh.xml\"",
                             "DEBUG SceneObject_LightSphere created"})
        expected.push_back(line);
    // Comparing the vectors checks both the count of lines and their order.
    EXPECT_EQ(creationLines, expected);
}

// Each node's child list must equal its row exactly and in order. A node with no row must have no
// children.
TEST_F(PipelineAssemblyGLTest, TreeLinksEveryNodeInDrawingOrder)
{
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));

    // A node listed under two parents is one and the same node.
    const std::map<Node, std::vector<Node>> tree = {
        {Root, {BloomCombine}},
        {BloomCombine, {SceneTarget, BloomTarget}},
        {SceneTarget, {LightTarget, SceneGroup}},
        {LightTarget, {LightView}},
        {LightView, {SceneGroup}},
        {SceneGroup, {Sky, LightSphere, Landscape, RefractionTarget, Water}},
        {Landscape, {Terrain, FirstPlants, SecondPlants}},
        {RefractionTarget, {Terrain}},
        {Water, {ReflectionTarget}},
        {ReflectionTarget, {Landscape, Sky}},
        {BloomTarget, {BloomStep3}},
        {BloomStep3, {BloomHorizontal}},
        {BloomHorizontal, {BloomStep2}},
        {BloomStep2, {BloomVertical}},
        {BloomVertical, {BloomStep1}},
    };
    // The loop runs over every node rather than the map's keys, so a stray child on a leaf fails
    // too.
    for (int n = 0; n < NodeCount; ++n) {
        std::vector<SceneObject*> expected;
        const auto links = tree.find(Node(n));
        if (links != tree.end()) {
            for (Node child : links->second)
                expected.push_back(node(child));
        }
        // Pointers are compared, so Terrain under both Landscape and RefractionTarget, or
        // Landscape and Sky under ReflectionTarget, must be the very same objects.
        EXPECT_EQ(node(Node(n))->children, expected) << nodeNames[n];
    }
}

TEST_F(PipelineAssemblyGLTest, LocalMatricesPlaceTerrainSkyAndTheWaterMirror)
{
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));

    // Sky: 270 degrees about x takes y to -z and z to y, then everything is 100 times larger.
    Matrix4 sky(0.0f);
    sky(0, 0) = 100.0f;
    sky(2, 1) = -100.0f;
    sky(1, 2) = 100.0f;
    sky(3, 3) = 1.0f;
    Matrix4 terrain(25.0f);
    terrain(3, 3) = 1.0f;
    // The default Matrix4 is the expectation for every other node (see below). The water differs
    // from it only by the negated (1, 1) element, which mirrors y.
    Matrix4 water;
    water(1, 1) = -1.0f;

    for (int n = 0; n < NodeCount; ++n) {
        const Matrix4 expected = n == Sky ? sky : n == Terrain ? terrain : n == Water ? water : Matrix4();
        // The elements are compared by flat index with a 1e-4 tolerance, so float rounding in a
        // turned matrix does not fail the check.
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(node(Node(n))->localMatrix[k], expected[k], 1e-4) << nodeNames[n] << ", element " << k;
    }
}

// Window sizes: the bloom, reflection and refraction targets take half of each side (integer part),
// the scene target twice; the shadow map is 8192 x 2048 whatever the window.
struct WindowCase {
    // These values are written into the Application before assembly.
    int width, height;
    // The expected half size, truncated: 1023 / 2 gives 511.
    int halfWidth, halfHeight;
    // The expected scene size, twice each side: 1023 gives 2046.
    int sceneWidth, sceneHeight;
};

// This lets gtest print a case as "1024 x 768" in failure messages.
void PrintTo(const WindowCase& window, std::ostream* out) { *out << window.width << " x " << window.height; }

// The shared fixture plus a WindowCase parameter, which each TEST_P reads with GetParam().
class PipelineTargetSizeGLTest : public PipelineAssemblyGLTest,
                                 public ::testing::WithParamInterface<WindowCase> {};

// Reads one level-0 parameter of a 2D texture by binding it. It then binds 0, so the current 2D
// binding is left empty rather than restored. The result stays 0 if nothing is written.
GLint textureLevelParameter(GLuint texture, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

TEST_P(PipelineTargetSizeGLTest, TargetsAreSizedFromTheWindow)
{
    const WindowCase& window = GetParam();
    // The sizes must be set before assemblePipeline, since each target takes its size when it is
    // created.
    application->width = window.width;
    application->height = window.height;
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));

    // One texture of a target node. SceneTarget has two rows, its colour and its depth texture.
    struct Target {
        Node node;
        const char* texture;
        int width, height;
        GLint storage;
    };
    const Target targets[] = {
        {BloomVertical, "bloom-blurred-vertical", window.halfWidth, window.halfHeight, GL_SRGB8_ALPHA8},
        {BloomHorizontal, "bloom-blurred-horizontal", window.halfWidth, window.halfHeight, GL_SRGB8_ALPHA8},
        {BloomTarget, "fbo_bloom", window.halfWidth, window.halfHeight, GL_SRGB8_ALPHA8},
        {SceneTarget, "fbo_scene", window.sceneWidth, window.sceneHeight, GL_SRGB8_ALPHA8},
        {SceneTarget, "fbo_scene_Z", window.sceneWidth, window.sceneHeight, GL_DEPTH_COMPONENT24},
        {ReflectionTarget, "scene_reflection", window.halfWidth, window.halfHeight, GL_SRGB8_ALPHA8},
        {RefractionTarget, "scene_refraction", window.halfWidth, window.halfHeight, GL_SRGB8_ALPHA8},
        {LightTarget, "fbo_light_color", 8192, 2048, GL_RGBA32F},
    };
    TextureManager& textures = TextureManager::instance();
    for (const Target& t : targets) {
        // The texture name is added to every failure in this iteration.
        SCOPED_TRACE(t.texture);
        const SceneObject_FBO* target = nodeAs<SceneObject_FBO>(t.node);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->width, t.width);
        EXPECT_EQ(target->height, t.height);
        // The name's presence is asserted first, so the lookup on the next line only reads a
        // registered name.
        ASSERT_EQ(textures.textures.count(t.texture), 1u);
        const GLuint texture = textures.textures[t.texture];
        // These are GL's own figures for the allocation, checked alongside the node's width and
        // height fields.
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_WIDTH), t.width);
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_HEIGHT), t.height);
        // Colour targets use sRGB storage, the scene depth uses 24-bit depth, and the light target
        // uses 32-bit float RGBA.
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_INTERNAL_FORMAT), t.storage);
    }
}

// The odd window shows truncation: 1023 x 767 gives halves of 511 x 383 and a scene target of 2046
// x 1534.
INSTANTIATE_TEST_SUITE_P(Windows, PipelineTargetSizeGLTest,
                         ::testing::Values(WindowCase{1024, 768, 512, 384, 2048, 1536},
                                           WindowCase{1023, 767, 511, 383, 2046, 1534}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             // This gives the case names "Window1024x768" and "Window1023x767",
                             // built only from characters gtest accepts in a name.
                             return "Window" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
