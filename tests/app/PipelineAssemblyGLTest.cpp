// The render pipeline assembled in the program's own window and context from small fixture data
// (the fifteen programs as tiny GLSL pairs, 4 x 4 images for the file textures, a one-triangle plant
// mesh): the owned nodes, the tree, the target sizes, the local matrices, the plant layout replayed
// from rand, what every node sees in one frame, and a quiet end after the window library is gone.
#include "app/Application.h"
#include "app/PipelineAssembly.h"
#include "app/StartupRegistration.h"
#include "app/WindowLayer.h"
#include "foundation/Logger.h"
#include "mesh/SceneObject_OgreImport.h"
#include "objects/SceneObject_LightSphere.h"
#include "objects/SceneObject_Skysphere.h"
#include "objects/SceneObject_Terrain.h"
#include "objects/SceneObject_Water.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "scene/SceneObject.h"
#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_PostEffect.h"
#include "scene/SceneObject_RenderFromLight.h"
#include "support/GLTestContext.h"
#include "support/TestLog.h"
#include "support/TestPaths.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <unistd.h>
#include <utility>
#include <vector>

using tovrin_test::writeFile;

namespace {

// The owned nodes by creation order.
enum Node {
    BloomVertical, BloomHorizontal, BloomTarget, SceneTarget, ReflectionTarget, RefractionTarget, LightTarget,
    LightView, BloomStep1, BloomStep2, BloomStep3, BloomCombine,
    Root, SceneGroup, Landscape, Sky, Water, Terrain, FirstPlants, SecondPlants, LightSphere,
    NodeCount
};

const char* const nodeNames[NodeCount] = {
    "#1 bloom-blurred-vertical", "#2 bloom-blurred-horizontal", "#3 fbo_bloom", "#4 scene target",
    "#5 scene_reflection", "#6 scene_refraction", "#7 fbo_light_color", "light view",
    "P1 bloom-step1", "P2 bloom-step2", "P3 bloom-step3", "P4 bloom-combine",
    "root", "scene group", "landscape group", "sky", "water", "terrain", "first plants", "second plants",
    "light sphere",
};

SceneObject* node(Node n) { return ownedNodes.nodes.at(n); }

template <class T>
T* nodeAs(Node n) { return dynamic_cast<T*>(node(n)); }

// Every program gets the same pair: it keeps the attributes and the instance matrix array the nodes
// feed active (a location of -1 would reach glVertexAttribPointer) and paints one colour.
const char* const vertexSource =
    "#version 330 core\n"
    "in vec3 in_Position;\n"
    "in vec3 in_Texcoord;\n"
    "uniform mat4 Camera_ProjectionMatrix;\n"
    "uniform mat4 Camera_TransformMatrix;\n"
    "uniform mat4 Model_TransformMatrix[128];\n"
    "out vec2 texcoord;\n"
    "void main()\n"
    "{\n"
    "    texcoord = in_Texcoord.xy;\n"
    "    gl_Position = Camera_ProjectionMatrix * Camera_TransformMatrix\n"
    "                * Model_TransformMatrix[min(gl_InstanceID, 127)] * vec4(in_Position, 1.0);\n"
    "}\n";
const char* const fragmentSource =
    "#version 330 core\n"
    "in vec2 texcoord;\n"
    "out vec4 out_Color;\n"
    "void main() { out_Color = vec4(texcoord, 0.5, 1.0); }\n";

const char* const shaderFiles[] = {
    "shaders/bloom.vs", "shaders/bloom_step1.fs", "shaders/bloom_step2.fs", "shaders/bloom_step3.fs",
    "shaders/bloom_combine.fs", "shaders/phong_shading.vs", "shaders/phong_shading.fs",
    "shaders/phong_shading_water-reflection.vs", "shaders/phong_shading_water-reflection.fs",
    "shaders/bump_shading.vs", "shaders/bump_shading.fs", "shaders/parallax_shading.fs",
    "shaders/simple-shading.vs", "shaders/simple-shading.fs", "shaders/skysphere.vs", "shaders/skysphere.fs",
    "shaders/water.vs", "shaders/water.fs", "shaders/heightmap.vs", "shaders/heightmap.fs",
    "shaders/heightmap-reflect.vs", "shaders/heightmap-reflect.fs", "shaders/heightmap-simple.vs",
    "shaders/heightmap-simple.fs", "shaders/light-sphere.vs", "shaders/light-sphere.fs",
};

// The twelve start-up images and the plant's three, as the names are formed from its mesh file.
const char* const imageFiles[] = {
    "textures/waterBump2.JPG", "textures/skysphere2.jpg", "textures/level1.png", "textures/terrain_gras.jpg",
    "textures/terrain_gras_normal.jpg", "textures/terrain_gras_bump.jpg", "textures/terrain_sand.jpg",
    "textures/terrain_sand_normal.jpg", "textures/terrain_sand_bump.jpg", "textures/stone09.jpg",
    "textures/stone09n.jpg", "textures/stone09b.jpg", "textures/Tovrin.color.jpg", "textures/Tovrin.bump.jpg",
    "textures/Tovrin.normal.jpg",
};

const char* const plantMesh =
    "<mesh><submeshes><submesh><faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces>\n"
    "<geometry vertexcount=\"3\"><vertexbuffer>\n"
    "<vertex><position x=\"0\" y=\"0\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"0\" v=\"0\"/>"
    "<tangent x=\"1\" y=\"0\" z=\"0\"/></vertex>\n"
    "<vertex><position x=\"1\" y=\"0\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"1\" v=\"0\"/>"
    "<tangent x=\"1\" y=\"0\" z=\"0\"/></vertex>\n"
    "<vertex><position x=\"0\" y=\"1\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"0\" v=\"1\"/>"
    "<tangent x=\"1\" y=\"0\" z=\"0\"/></vertex>\n"
    "</vertexbuffer></geometry></submesh></submeshes></mesh>\n";

// A 4 x 4 greenish image, PNG or JPEG by the file's extension.
void writeImage(const std::string& path)
{
    writeFile(path, ""); // creates the folder
    std::vector<unsigned char> pixels(4 * 4 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(40 + 60 * (i % 3));
    const bool png = path.compare(path.size() - 4, 4, ".png") == 0;
    const int written = png ? stbi_write_png(path.c_str(), 4, 4, 3, pixels.data(), 4 * 3)
                            : stbi_write_jpg(path.c_str(), 4, 4, 3, pixels.data(), 95);
    ASSERT_NE(written, 0) << path;
}

// The program as it stands before its first frame: the Application's window and context, every
// program and file texture registered from the fixture data. Any driver-reported GL error fails.
class PipelineAssemblyGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Logger::instance().fileThreshold = Logger::DEBUG;
        ASSERT_EQ(glfwInit(), 1);
        application = std::make_unique<Application>();
        tovrin_test::collectGLErrorsOnCurrentContext();

        for (const char* path : shaderFiles) {
            const std::string name = path;
            writeFile(name, name.compare(name.size() - 3, 3, ".vs") == 0 ? vertexSource : fragmentSource);
        }
        for (const char* path : imageFiles)
            writeImage(path);
        writeFile("models/Tovrin.mesh.xml", plantMesh);
        registerProgramsAndTextures();
    }

    void TearDown() override
    {
        tovrin_test::expectNoGLErrors();
    }

    std::unique_ptr<Application> application;
};

TEST_F(PipelineAssemblyGLTest, OwnsTwentyOneNodesOfTheirKindsInCreationOrder)
{
    const size_t linesBefore = tovrin_test::logLines().size();
    application->assemblePipeline();

    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));
    EXPECT_EQ(application->rootNode, node(Root));
    EXPECT_EQ(application->sceneNode, node(Landscape));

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
        for (int n = kind.first; n <= kind.last; ++n)
            EXPECT_EQ(typeid(*node(Node(n))), kind.type) << nodeNames[n];
    }

    struct Effect {
        Node node;
        const char *program, *texture1, *texture2, *texture3;
    };
    const Effect effects[] = {
        {BloomStep1, "bloom-step1", "fbo_scene", "", ""},
        {BloomStep2, "bloom-step2", "bloom-blurred-vertical", "", ""},
        {BloomStep3, "bloom-step3", "bloom-blurred-horizontal", "", ""},
        {BloomCombine, "bloom-combine", "fbo_scene", "fbo_bloom", "fbo_scene_Z"},
    };
    for (const Effect& e : effects) {
        const SceneObject_PostEffect* effect = nodeAs<SceneObject_PostEffect>(e.node);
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
        if (line.find("Initialized FBO") != std::string::npos || line.find(" created") != std::string::npos ||
            line.find("Created new") != std::string::npos)
            creationLines.push_back(line);
    }
    std::vector<std::string> expected(7, "DEBUG Initialized FBO");
    expected.insert(expected.end(), 4, "DEBUG SceneObject_PostEffect created");
    for (const char* line : {"DEBUG SceneObject_SkySphere created", "DEBUG SceneObject_SimpleTriangle created",
                             "DEBUG SceneObject_Terrain created",
                             "DEBUG Created new SceneObject_OgreImporter1 instance, loaded mesh from "
                             "\"models/Tovrin.mesh.xml\"",
                             "DEBUG SceneObject_LightSphere created"})
        expected.push_back(line);
    EXPECT_EQ(creationLines, expected);
}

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
    for (int n = 0; n < NodeCount; ++n) {
        std::vector<SceneObject*> expected;
        const auto links = tree.find(Node(n));
        if (links != tree.end()) {
            for (Node child : links->second)
                expected.push_back(node(child));
        }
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
    Matrix4 water;
    water(1, 1) = -1.0f;

    for (int n = 0; n < NodeCount; ++n) {
        const Matrix4 expected = n == Sky ? sky : n == Terrain ? terrain : n == Water ? water : Matrix4();
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(node(Node(n))->localMatrix[k], expected[k], 1e-4) << nodeNames[n] << ", element " << k;
    }
}

// Window sizes: the bloom, reflection and refraction targets take half of each side (integer part),
// the scene target twice; the shadow map is 8192 x 2048 whatever the window.
struct WindowCase {
    int width, height;
    int halfWidth, halfHeight;
    int sceneWidth, sceneHeight;
};

void PrintTo(const WindowCase& window, std::ostream* out) { *out << window.width << " x " << window.height; }

class PipelineTargetSizeGLTest : public PipelineAssemblyGLTest,
                                 public ::testing::WithParamInterface<WindowCase> {};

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
    application->width = window.width;
    application->height = window.height;
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));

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
        SCOPED_TRACE(t.texture);
        const SceneObject_FBO* target = nodeAs<SceneObject_FBO>(t.node);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->width, t.width);
        EXPECT_EQ(target->height, t.height);
        ASSERT_EQ(textures.textures.count(t.texture), 1u);
        const GLuint texture = textures.textures[t.texture];
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_WIDTH), t.width);
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_HEIGHT), t.height);
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_INTERNAL_FORMAT), t.storage);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PipelineTargetSizeGLTest,
                         ::testing::Values(WindowCase{1024, 768, 512, 384, 2048, 1536},
                                           WindowCase{1023, 767, 511, 383, 2046, 1534}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return "Window" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The instances of each plant node, as the assembly placed them.
std::vector<Matrix4> instancesOf(Node n) { return nodeAs<SceneObject_OgreImport>(n)->instances; }

bool sameMatrix(const Matrix4& a, const Matrix4& b)
{
    for (int k = 0; k < 16; ++k) {
        if (a[k] != b[k])
            return false;
    }
    return true;
}

TEST_F(PipelineAssemblyGLTest, PlantNodesHoldTheirTwoRunsOfTheUnseededSequence)
{
    // Nothing seeds the generator, so the assembly starts from the default seed, 1.
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));
    const std::vector<Matrix4> placed[2] = {instancesOf(FirstPlants), instancesOf(SecondPlants)};
    ASSERT_EQ(placed[0].size(), 126u);
    ASSERT_EQ(placed[1].size(), 126u);

    // Replay: seven draws per instance, run after run; runs 1 and 2 go to the first node, 3 and 4 to the second.
    std::srand(1);
    for (int run = 0; run < 4; ++run) {
        for (int i = 0; i < instancesPerRun; ++i) {
            int draw[7];
            for (int& d : draw)
                d = std::rand();
            const PlantDraws draws = {draw[0], draw[1], draw[2], draw[3], draw[4], draw[5], draw[6]};
            const Matrix4 expected = plantInstance(plantRuns[run], i, draws);
            const Matrix4& actual = placed[run / 2][(run % 2) * instancesPerRun + i];
            ASSERT_TRUE(sameMatrix(actual, expected)) << "run " << run + 1 << ", instance " << i;
        }
    }
}

struct PlantCase {
    const char* what;
    int run;           // 0 .. 3
    int i;             // instance number within the run
    PlantDraws draws;  // a, b, c, angle, z, y, x
    float x, y, z;     // expected position
    int axis;          // expected rotation axis: 0 x, 1 y, 2 z, -1 none
    float degrees;     // expected rotation angle about it
};

// Positions by hand: x0 + 0.002 (x % 100) + i / 10, 1.5 + 0.01 (y % m), z0 + 0.002 (z % 100) + (i % 3) / (i % 6 + 1),
// with real quotients of the instance number.
const PlantCase plantCases[] = {
    {"run 1 instance 0, draws 0 0 1 15 0 0 0", 0, 0, {0, 0, 1, 15, 0, 0, 0}, 9.5f, 1.5f, 8.8f, -1, 0.0f},
    {"draws beyond their ranges wrap", 0, 0, {100, 200, 301, 45, 100, 10, 100}, 9.5f, 1.5f, 8.8f, -1, 0.0f},
    {"axis (0, 0, 0) keeps the plant upright", 0, 0, {0, 0, 0, 29, 0, 0, 0}, 9.5f, 1.5f, 8.8f, -1, 0.0f},
    {"third draw is x, angle -15", 1, 17, {0, 0, 7, 0, 150, 37, 299}, 10.398f, 1.67f, 14.233333f, 0, -15.0f},
    {"second draw is y", 2, 23, {0, 42, 0, 20, 3, 5, 0}, 10.8f, 1.55f, 14.839333f, 1, 5.0f},
    {"first draw is z, angle 14", 3, 5, {3, 0, 0, 29, 0, 39, 1}, 9.002f, 1.69f, 15.533333f, 2, 14.0f},
    {"last instance of run 1", 0, 62, {0, 0, 1, 15, 99, 9, 99}, 15.898f, 1.59f, 9.664667f, -1, 0.0f},
};

TEST(PlantInstanceTest, PlacesAndTurnsAnInstanceFromItsSevenDraws)
{
    for (const PlantCase& c : plantCases) {
        SCOPED_TRACE(c.what);
        const Matrix4 m = plantInstance(plantRuns[c.run], c.i, c.draws);
        EXPECT_NEAR(m(0, 3), c.x, 1e-5);
        EXPECT_NEAR(m(1, 3), c.y, 1e-5);
        EXPECT_NEAR(m(2, 3), c.z, 1e-5);

        // The expected turn about one coordinate axis, counter-clockwise.
        const double radians = c.degrees * std::acos(-1.0) / 180.0;
        const double cs = std::cos(radians), sn = std::sin(radians);
        double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        if (c.axis >= 0) {
            const int p = (c.axis + 1) % 3, q = (c.axis + 2) % 3;
            rotation[p][p] = cs;
            rotation[p][q] = -sn;
            rotation[q][p] = sn;
            rotation[q][q] = cs;
        }
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 3; ++col) {
                const double expected = r < 3 ? rotation[r][col] : 0.0;
                EXPECT_NEAR(m(r, col), expected, 1e-6) << "row " << r << ", column " << col;
                EXPECT_FALSE(std::isnan(m(r, col)));
            }
        }
        EXPECT_EQ(m(3, 3), 1.0f);
    }

    // The documented case holds exactly: single-precision 8.8 and no trace of a rotation.
    Matrix4 expected;
    expected(0, 3) = 9.5f;
    expected(1, 3) = 1.5f;
    expected(2, 3) = 8.8f;
    EXPECT_TRUE(sameMatrix(plantInstance(plantRuns[0], 0, plantCases[0].draws), expected));
}

// Prints the layout of both plant nodes, one exact line per instance.
std::string layoutText()
{
    std::ostringstream text;
    for (Node n : {FirstPlants, SecondPlants}) {
        for (const Matrix4& m : instancesOf(n)) {
            text << "plant";
            for (int k = 0; k < 16; ++k) {
                char number[32];
                std::snprintf(number, sizeof number, " %a", m[k]);
                text << number;
            }
            text << "\n";
        }
    }
    return text.str();
}

// The layout lines a fresh process of this test prints when asked to (see below).
std::string layoutOfAnotherRun()
{
    char executable[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return "";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string command = std::string("TOVRIN_PRINT_PLANT_LAYOUT=1 '") + executable + "' --gtest_filter=" +
                                test->test_suite_name() + "." + test->name() + " 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return "";
    std::string layout;
    char line[1024];
    while (std::fgets(line, sizeof line, output) != nullptr) {
        if (std::string(line).rfind("plant ", 0) == 0)
            layout += line;
    }
    pclose(output);
    return layout;
}

TEST_F(PipelineAssemblyGLTest, EveryRunPlacesThePlantsAlike)
{
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));
    const std::string layout = layoutText();
    if (std::getenv("TOVRIN_PRINT_PLANT_LAYOUT") != nullptr) {
        std::fputs(layout.c_str(), stdout);
        return;
    }

    ASSERT_EQ(std::count(layout.begin(), layout.end(), '\n'), 252);
    // Two more runs, each a process of its own with its own context and data.
    EXPECT_EQ(layoutOfAnotherRun(), layout);
    EXPECT_EQ(layoutOfAnotherRun(), layout);
}

// One traversal of a node: the pass it was handed and the framebuffer bound when it was entered.
struct Visit {
    int pass;
    std::string target; // colour texture of the bound render target, or "window"
    bool operator==(const Visit& other) const { return pass == other.pass && target == other.target; }
};

std::ostream& operator<<(std::ostream& out, const Visit& visit)
{
    return out << "(" << visit.pass << ", " << visit.target << ")";
}

// Takes a node's place in one parent's child list and records every traversal through that link.
class TraversalProbe : public SceneObject {
public:
    TraversalProbe(SceneObject* watched, std::map<SceneObject*, std::vector<Visit>>& visits)
        : watched(watched), visits(visits) {}

    void traverse(Matrix4 parentWorld, RenderPass pass) override
    {
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        visits[watched].push_back({pass, targetName(GLuint(framebuffer))});
        watched->traverse(parentWorld, pass);
    }

private:
    static std::string targetName(GLuint framebuffer)
    {
        if (framebuffer == 0)
            return "window";
        for (SceneObject* owned : ownedNodes.nodes) {
            const SceneObject_FBO* target = dynamic_cast<SceneObject_FBO*>(owned);
            if (target != nullptr && target->framebuffer == framebuffer)
                return target->colorTextureName;
        }
        return "unknown framebuffer " + std::to_string(framebuffer);
    }

    SceneObject* watched;
    std::map<SceneObject*, std::vector<Visit>>& visits;
};

TEST_F(PipelineAssemblyGLTest, OneFrameVisitsEveryNodeInItsPassesAndTargets)
{
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));

    // Put a probe on every link, and one in front of the root, then draw one frame as renderFrame does.
    std::map<SceneObject*, std::vector<Visit>> visits;
    std::vector<std::unique_ptr<TraversalProbe>> probes;
    std::map<SceneObject*, std::vector<SceneObject*>> links;
    for (SceneObject* parent : ownedNodes.nodes) {
        links[parent] = parent->children;
        for (SceneObject*& child : parent->children) {
            probes.push_back(std::make_unique<TraversalProbe>(child, visits));
            child = probes.back().get();
        }
    }
    TraversalProbe rootProbe(application->rootNode, visits);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    rootProbe.traverse(Matrix4(), MainPass);
    for (auto& link : links)
        link.first->children = link.second;

    const Visit light = {2, "fbo_light_color"};
    const std::vector<Visit> landscapeVisits = {light, {2, "scene_reflection"}, {0, "fbo_scene"},
                                                {1, "scene_reflection"}};
    const std::vector<Visit> mainAndLight = {light, {0, "fbo_scene"}};
    const std::map<Node, std::vector<Visit>> expected = {
        {Root, {{0, "window"}}},
        {BloomCombine, {{0, "window"}}},
        {SceneTarget, {{0, "window"}}},
        {LightTarget, {{0, "fbo_scene"}}},
        {LightView, {{0, "fbo_light_color"}}},
        {SceneGroup, mainAndLight},
        {Sky, landscapeVisits},
        {LightSphere, mainAndLight},
        {Landscape, landscapeVisits},
        {Terrain, {light, {2, "scene_refraction"}, {2, "scene_reflection"}, {0, "fbo_scene"},
                   {0, "scene_refraction"}, {1, "scene_reflection"}}},
        {FirstPlants, landscapeVisits},
        {SecondPlants, landscapeVisits},
        {RefractionTarget, mainAndLight},
        {Water, mainAndLight},
        // Entered once in the shadow pass and once inside the water, which has switched to pass 1.
        {ReflectionTarget, {light, {1, "fbo_scene"}}},
        {BloomTarget, {{0, "window"}}},
        {BloomStep3, {{0, "fbo_bloom"}}},
        {BloomHorizontal, {{0, "fbo_bloom"}}},
        {BloomStep2, {{0, "bloom-blurred-horizontal"}}},
        {BloomVertical, {{0, "bloom-blurred-horizontal"}}},
        {BloomStep1, {{0, "bloom-blurred-vertical"}}},
    };
    ASSERT_EQ(expected.size(), size_t(NodeCount));
    for (const auto& [n, nodeVisits] : expected)
        EXPECT_EQ(visits[node(n)], nodeVisits) << nodeNames[n];

    // The frame hands the next one the window, its viewport and an unlocked, empty program stack.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_TRUE(SceneObject_FBO::framebufferStack.empty());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 1024, 768}));
    EXPECT_FALSE(ShaderManager::instance().locked);
    EXPECT_TRUE(ShaderManager::instance().programStack.empty());
}

// Last in the list: its destructor runs only once every node before it has been deleted.
class DeletionWitness : public SceneObject {
public:
    ~DeletionWitness() override { std::fputs("all pipeline nodes deleted\n", stderr); }
};

TEST_F(PipelineAssemblyGLTest, NodesAreDeletedQuietlyAfterTheWindowLibraryIsGone)
{
    // The child process re-runs this test from the start, so it inherits Mesa's error reporting.
    setenv("MESA_DEBUG", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            application->assemblePipeline();
            application->rootNode->traverse(Matrix4(), MainPass);
            ownedNodes.append(new DeletionWitness());
            // As the program ends: the window library goes first, the nodes with the static objects.
            glfwTerminate();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::HasSubstr("all pipeline nodes deleted"),
                         ::testing::Not(::testing::HasSubstr("Mesa: ")),
                         ::testing::Not(::testing::HasSubstr("GL User Error"))));
}

} // namespace
