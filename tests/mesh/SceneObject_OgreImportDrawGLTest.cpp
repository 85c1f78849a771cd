// The plant node in a real GL context, its drawing: the program picked by pass and textures, the
// program lock of the mirrored scene, sampler units and their release, and instances drawn where
// their matrices place them, by a node and by its copy. Construction is in SceneObject_OgreImportGLTest.cpp.
#include "mesh/OgreImportGLFixture.h"

#include "foundation/Logger.h"
#include "resources/TextureManager.h"
#include "support/TestPaths.h"

#include <iterator>
#include <list>

using namespace mesh_test;
using tovrin_test::readFile;
using tovrin_test::samplerUnit;
using tovrin_test::writeFile;

namespace {

// --- Drawing. ---

struct ProgramChoice {
    const char* name;
    bool bump;
    bool normal;
    RenderPass pass;
    const char* program;
    Colour colour;
};

void PrintTo(const ProgramChoice& row, std::ostream* out)
{
    *out << row.name;
}

class OgreImportProgramChoice : public OgreImportGLTest, public ::testing::WithParamInterface<ProgramChoice> {};

TEST_P(OgreImportProgramChoice, DrawsWithTheProgramForPassAndTextures)
{
    const ProgramChoice& row = GetParam();
    writePlant(1.0f, row.bump, row.normal);
    addNodePrograms();
    ShaderManager& shaders = ShaderManager::instance();
    shaders.activateShader("phong_shader");
    const int before = shaders.currentIndex;

    SceneObject_OgreImport node;
    node.addInstance(Matrix4());
    node.traverse(Matrix4(), row.pass);

    EXPECT_TRUE(near(pixelAt(0, 0), row.colour)) << "expected " << row.program;
    EXPECT_EQ(shaders.currentIndex, before);
    EXPECT_TRUE(shaders.programStack.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Node, OgreImportProgramChoice,
    ::testing::Values(ProgramChoice{"ColourOnly", false, false, MainPass, "phong_shader", red},
                      ProgramChoice{"ColourAndBump", true, false, MainPass, "phong_shader", red},
                      ProgramChoice{"ColourAndNormal", false, true, MainPass, "bump_shader", green},
                      ProgramChoice{"AllThree", true, true, MainPass, "parallax_shader", blue},
                      ProgramChoice{"AllThreeInReflection", true, true, ReflectionPass, "parallax_shader", blue},
                      ProgramChoice{"ColourOnlyFromLight", false, false, LightViewPass, "simple_shader", white},
                      ProgramChoice{"AllThreeFromLight", true, true, LightViewPass, "simple_shader", white}),
    [](const ::testing::TestParamInfo<ProgramChoice>& info) { return std::string(info.param.name); });

TEST_F(OgreImportGLTest, UnderTheLockDrawsWithTheLockedProgram)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(1.0f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    addNodePrograms();
    addProgram("reflection_shader", fragmentSource(yellow, {}));
    SceneObject_OgreImport node;
    node.addInstance(Matrix4());

    ShaderManager& shaders = ShaderManager::instance();
    shaders.activateShader("phong_shader");
    shaders.pushShader();
    shaders.activateShader("reflection_shader");
    shaders.locked = true;

    node.traverse(Matrix4(), ReflectionPass);
    EXPECT_TRUE(near(pixelAt(0, 0), yellow));
    EXPECT_TRUE(shaders.locked);
    EXPECT_EQ(shaders.currentIndex, programIndex("reflection_shader"));
    EXPECT_EQ(shaders.programStack.size(), 1u);
    shaders.locked = false;
    shaders.restoreShader();
}

TEST_F(OgreImportGLTest, BindsDeclaredSamplersAndReleasesThemColourFirst)
{
    writePlant(1.0f, true, true);
    Logger::instance().fileThreshold = Logger::ERROR;
    addNodePrograms({"color_texture", "normal_texture", "height_texture", "shadowmap"});

    SceneObject_OgreImport node;
    node.addInstance(Matrix4());
    TextureManager& textures = TextureManager::instance();
    GLuint shadowTexture = 0;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    textures.registerTexture("fbo_light_color", shadowTexture);
    const std::list<GLint> unitsBefore = textures.freeUnits;
    ASSERT_GE(unitsBefore.size(), 4u);
    std::vector<GLint> taken(unitsBefore.begin(), std::next(unitsBefore.begin(), 4));

    node.traverse(Matrix4(), MainPass);

    // Bound in the order colour, normal, height, shadow map: each got the next unit in line ...
    EXPECT_EQ(samplerUnit("parallax_shader", "color_texture"), taken[0]);
    EXPECT_EQ(samplerUnit("parallax_shader", "normal_texture"), taken[1]);
    EXPECT_EQ(samplerUnit("parallax_shader", "height_texture"), taken[2]);
    EXPECT_EQ(samplerUnit("parallax_shader", "shadowmap"), taken[3]);
    // ... and all four came back to the end of the free list in that order.
    std::vector<GLint> tail(std::prev(textures.freeUnits.end(), 4), textures.freeUnits.end());
    EXPECT_EQ(tail, taken);
    EXPECT_EQ(textures.freeUnits.size(), unitsBefore.size());
    for (const char* name : {"TovrinColor", "TovrinNormal", "TovrinBump", "fbo_light_color"}) {
        EXPECT_EQ(textures.units[name], -1) << name;
    }
    EXPECT_EQ(readFile("log.txt"), "");  // no release of a texture that held no unit
    glDeleteTextures(1, &shadowTexture);
}

TEST_F(OgreImportGLTest, SamplersTheProgramLacksAreNotBound)
{
    writePlant(1.0f, true, true);
    // Declares the colour sampler only; no shadow map is registered, so binding one would be FATAL.
    Logger::instance().fileThreshold = Logger::ERROR;
    addNodePrograms({"color_texture"});
    SceneObject_OgreImport node;
    node.addInstance(Matrix4());
    TextureManager& textures = TextureManager::instance();
    const std::list<GLint> unitsBefore = textures.freeUnits;

    node.traverse(Matrix4(), MainPass);

    std::list<GLint> expected = unitsBefore;
    expected.splice(expected.end(), expected, expected.begin());  // the one unit went out and came back
    EXPECT_EQ(textures.freeUnits, expected);
    EXPECT_EQ(readFile("log.txt"), "");
}

// A square of half-size 0.1 placed by node world x instance: red where an instance sits, black elsewhere.
TEST_F(OgreImportGLTest, DrawsEveryInstanceWhereItsMatrixPlacesIt)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.1f, true));
    writeJpeg("textures/Tovrin.color.jpg", red);
    addProgram("phong_shader", texturedFragmentSource);
    addProgram("simple_shader", fragmentSource(white, {}));

    SceneObject parent;
    parent.setLocalMatrix(translate(Matrix4(), Vector3(0, 0.5f, 0)));
    SceneObject_OgreImport node;
    node.setLocalMatrix(scale(Matrix4(), Vector3(2, 2, 1)));
    parent.addChild(&node);
    node.addInstance(translate(Matrix4(), Vector3(-0.25f, 0, 0)));
    node.addInstance(translate(Matrix4(), Vector3(0.25f, 0, 0)));
    node.addInstance(translate(Matrix4(), Vector3(0, -0.5f, 0)));

    parent.traverse(Matrix4(), MainPass);

    // world = translate(0, 0.5) * scale(2): instance (x, y) lands at (2x, 0.5 + 2y), 0.4 wide.
    EXPECT_TRUE(near(pixelAt(-0.5f, 0.5f), red));
    EXPECT_TRUE(near(pixelAt(0.5f, 0.5f), red));
    EXPECT_TRUE(near(pixelAt(0.0f, -0.5f), red));
    EXPECT_TRUE(near(pixelAt(-0.65f, 0.5f), red));  // inside the scaled square's edge
    EXPECT_TRUE(near(pixelAt(0.0f, 0.5f), black));  // between the two upper instances
    EXPECT_TRUE(near(pixelAt(-0.5f, -0.5f), black));
    EXPECT_TRUE(near(pixelAt(-0.75f, 0.5f), black));  // just outside
    // Exactly 3 squares of 0.4 x 0.4 (13 x 13 pixels of 64 x 64) are covered; no stray fourth instance.
    const std::vector<unsigned char> all = tovrin_test::readPixelsRGBA(0, 0, size, size);
    int covered = 0;
    for (size_t p = 0; p < all.size(); p += 4) {
        covered += all[p] > 128 ? 1 : 0;
    }
    EXPECT_NEAR(covered, 3 * 13 * 13, 3 * 2 * 13);
}

TEST_F(OgreImportGLTest, NodeWithoutInstancesDrawsNothing)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(1.0f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    addNodePrograms();
    SceneObject_OgreImport node;
    node.traverse(Matrix4(), MainPass);
    EXPECT_TRUE(near(pixelAt(0, 0), black));
}

TEST_F(OgreImportGLTest, CopyDrawsOnAfterTheSourceIsGone)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.1f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    addProgram("phong_shader", texturedFragmentSource);

    auto* source = new SceneObject_OgreImport;
    source->setLocalMatrix(translate(Matrix4(), Vector3(-0.5f, 0, 0)));
    source->addInstance(Matrix4());
    SceneObject_OgreImport copy(*source);
    copy.setLocalMatrix(translate(Matrix4(), Vector3(0.5f, 0, 0)));
    copy.addInstance(translate(Matrix4(), Vector3(0, 0.5f, 0)));
    source->traverse(Matrix4(), MainPass);
    delete source;

    copy.traverse(Matrix4(), MainPass);
    EXPECT_TRUE(near(pixelAt(-0.5f, 0), red));
    EXPECT_TRUE(near(pixelAt(0.5f, 0.5f), red));
    EXPECT_TRUE(near(pixelAt(0.5f, 0), black));
}

// --- The mirrored pass leaves out instances that cannot reach its picture; the studio's preview
// leaves out, in the main pass, those out of view or deeper in it than it draws plants. ---

// One instance of a square of half side 0.1 (bounding radius 0.14) under a node mirrored like the
// water's children, seen through identity camera matrices: the view is the cube -1 .. 1.
struct MirrorCase {
    const char* name;
    RenderPass pass;
    Vector3 at;  // the instance's place in the node's (unmirrored) space
    bool drawn;
    float previewDepth = 0.0f;  // the node's; 0 as in tovrin and a render
};

void PrintTo(const MirrorCase& row, std::ostream* out)
{
    *out << row.name;
}

class OgreImportMirrorCulling : public OgreImportGLTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(OgreImportMirrorCulling, DrawsTheInstanceOnlyWhereItCanReachThePicture)
{
    const MirrorCase& row = GetParam();
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.1f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    addProgram("phong_shader", texturedFragmentSource);
    addProgram("simple_shader", texturedFragmentSource);

    SceneObject_OgreImport node;
    node.setLocalMatrix(scale(Matrix4(), Vector3(1, -1, 1)));
    node.addInstance(translate(Matrix4(), row.at));
    node.previewDepth = row.previewDepth;

    // Primitives the draw sends down the pipeline, before any clipping: two per drawn instance.
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    node.traverse(Matrix4(), row.pass);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);

    EXPECT_EQ(primitives, row.drawn ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Node, OgreImportMirrorCulling,
    ::testing::Values(MirrorCase{"InViewAboveTheWater", ReflectionPass, Vector3(0, 0.5f, 0), true},
                      MirrorCase{"BeyondTheRightSide", ReflectionPass, Vector3(1.3f, 0.5f, 0), false},
                      MirrorCase{"AcrossTheRightSide", ReflectionPass, Vector3(1.1f, 0.5f, 0), true},
                      MirrorCase{"BelowTheBottomOfTheMirroredView", ReflectionPass, Vector3(0, 1.3f, 0), false},
                      MirrorCase{"BeyondTheFarPlane", ReflectionPass, Vector3(0, 0.5f, 1.3f), false},
                      MirrorCase{"WhollyBelowTheWater", ReflectionPass, Vector3(0, -0.5f, 0), false},
                      MirrorCase{"AcrossTheWaterLine", ReflectionPass, Vector3(0, -0.1f, 0), true},
                      MirrorCase{"OutOfViewInTheMainPass", MainPass, Vector3(1.3f, 0.5f, 0), true},
                      MirrorCase{"BelowTheWaterInTheMainPass", MainPass, Vector3(0, -0.5f, 0), true},
                      // The near plane is z = -1: the sphere's nearest point lies 0.86 deep at z 0.
                      MirrorCase{"NearEnoughForThePreview", MainPass, Vector3(0, 0.5f, 0), true, 0.9f},
                      MirrorCase{"DeeperThanThePreviewDraws", MainPass, Vector3(0, 0.5f, 0), false, 0.8f},
                      MirrorCase{"OutOfViewInThePreview", MainPass, Vector3(1.3f, 0.5f, 0), false, 2.0f},
                      MirrorCase{"AcrossTheRightSideInThePreview", MainPass, Vector3(1.1f, 0.5f, 0), true, 2.0f},
                      MirrorCase{"ThePreviewDepthLeavesTheMirrorAlone", ReflectionPass, Vector3(0, 0.5f, 0.5f),
                                 true, 0.1f}),
    [](const ::testing::TestParamInfo<MirrorCase>& info) { return std::string(info.param.name); });

// Left-out instances do not shift the others: each drawn one still lands where its matrix puts it.
TEST_F(OgreImportGLTest, MirroredPassKeepsTheDrawnInstancesInPlace)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.1f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    addProgram("phong_shader", texturedFragmentSource);

    SceneObject_OgreImport node;
    node.setLocalMatrix(scale(Matrix4(), Vector3(1, -1, 1)));
    node.addInstance(translate(Matrix4(), Vector3(-1.5f, 0.5f, 0)));  // out of view
    node.addInstance(translate(Matrix4(), Vector3(-0.5f, 0.5f, 0)));
    node.addInstance(translate(Matrix4(), Vector3(0, -0.5f, 0)));     // below the water
    node.addInstance(translate(Matrix4(), Vector3(0.5f, 0.5f, 0)));
    node.traverse(Matrix4(), ReflectionPass);

    // The mirror turns node y 0.5 into picture y -0.5.
    EXPECT_TRUE(near(pixelAt(-0.5f, -0.5f), red));
    EXPECT_TRUE(near(pixelAt(0.5f, -0.5f), red));
    EXPECT_TRUE(near(pixelAt(0.0f, 0.5f), black));
    EXPECT_TRUE(near(pixelAt(0.0f, -0.5f), black));
}

}  // namespace
