// The plant node in a real GL context: texture names from the mesh stem, the program picked by pass
// and textures, sampler units and their release, the instance limit, the empty node after a broken
// mesh file, the uploaded vertex layout, and instances drawn where their matrices place them.
#include "mesh/SceneObject_OgreImport.h"

#include "camera/Camera.h"
#include "foundation/Logger.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestLog.h"
#include "support/TestPaths.h"
#include "support/TestPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

using tovrin_test::fatalText;
using tovrin_test::readFile;
using tovrin_test::samplerUnit;
using tovrin_test::writeFile;

namespace {

using Colour = std::array<unsigned char, 3>;
const Colour red{255, 0, 0};
const Colour green{0, 255, 0};
const Colour blue{0, 0, 255};
const Colour white{255, 255, 255};
const Colour yellow{255, 255, 0};
const Colour black{0, 0, 0};

// A 4 x 4 JPEG of one colour.
void writeJpeg(const std::string& path, Colour colour)
{
    tovrin_test::writeSolidJpeg(path, colour[0], colour[1], colour[2]);
}

// An Ogre XML square of side 2 * half around the origin (z = 0), its texture coordinates
// spanning the image; optionally followed by a second submesh far off at x = 10.
std::string squareMesh(float half, bool withSecondSubmesh = false)
{
    std::ostringstream xml;
    xml << "<mesh><submeshes><submesh><geometry vertexcount=\"4\"><vertexbuffer>\n";
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        xml << "<vertex><position x=\"" << corners[i][0] * half << "\" y=\"" << corners[i][1] * half
            << "\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"" << (corners[i][0] + 1) / 2
            << "\" v=\"" << (corners[i][1] + 1) / 2 << "\"/><tangent x=\"1\" y=\"0\" z=\"0\"/></vertex>\n";
    }
    xml << "</vertexbuffer></geometry><faces count=\"2\"><face v1=\"0\" v2=\"1\" v3=\"2\"/>"
           "<face v1=\"0\" v2=\"2\" v3=\"3\"/></faces></submesh>\n";
    if (withSecondSubmesh) {
        xml << "<submesh><geometry vertexcount=\"3\"><vertexbuffer>"
               "<vertex><position x=\"10\"/></vertex><vertex><position x=\"11\"/></vertex>"
               "<vertex><position x=\"10\" y=\"1\"/></vertex></vertexbuffer></geometry>"
               "<faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces></submesh>\n";
    }
    xml << "</submeshes></mesh>\n";
    return xml.str();
}

// Every test program places instance gl_InstanceID with its element of the matrix array, after the
// camera matrices (set to identity below, so positions are clip coordinates).
const char* const vertexSource =
    "#version 330 core\n"
    "in vec3 in_Position;\n"
    "in vec2 in_Texcoord;\n"
    "uniform mat4 Camera_ProjectionMatrix;\n"
    "uniform mat4 Camera_TransformMatrix;\n"
    "uniform mat4 Model_TransformMatrix[128];\n"
    "out vec2 texcoord;\n"
    "void main()\n"
    "{\n"
    "    texcoord = in_Texcoord;\n"
    "    gl_Position = Camera_ProjectionMatrix * Camera_TransformMatrix\n"
    "                * Model_TransformMatrix[gl_InstanceID] * vec4(in_Position, 1.0);\n"
    "}\n";

// A fragment shader that paints one colour and samples the listed samplers (so they stay active)
// without changing that colour visibly.
std::string fragmentSource(Colour colour, const std::vector<std::string>& samplers)
{
    std::ostringstream source;
    source << "#version 330 core\nin vec2 texcoord;\nout vec4 out_Color;\n";
    for (const std::string& sampler : samplers) {
        source << "uniform sampler2D " << sampler << ";\n";
    }
    source << "void main()\n{\n    vec4 sampled = vec4(0.0);\n";
    for (const std::string& sampler : samplers) {
        source << "    sampled += texture(" << sampler << ", texcoord);\n";
    }
    source << "    out_Color = vec4(" << colour[0] / 255.0 << ", " << colour[1] / 255.0 << ", " << colour[2] / 255.0
           << ", 1.0) + sampled * 1e-6;\n}\n";
    return source.str();
}

// A fragment shader that shows the colour texture.
const char* const texturedFragmentSource =
    "#version 330 core\n"
    "in vec2 texcoord;\n"
    "uniform sampler2D color_texture;\n"
    "out vec4 out_Color;\n"
    "void main()\n"
    "{\n"
    "    out_Color = texture(color_texture, texcoord);\n"
    "}\n";

// Registers a program; the first one registered is made current, as start-up leaves one current.
void addProgram(const std::string& name, const std::string& fragment)
{
    tovrin_test::registerProgram(name, vertexSource, fragment);
    ShaderManager& shaders = ShaderManager::instance();
    if (shaders.shaders.size() == 1) {
        shaders.activateShader(name);
    }
}

int programIndex(const std::string& name)
{
    const auto& names = ShaderManager::instance().names;
    return int(std::find(names.begin(), names.end(), name) - names.begin());
}

// A 64 x 64 colour target cleared to black, with the camera reduced to identity matrices.
class OgreImportGLTest : public tovrin_test::GLTest {
protected:
    static constexpr int size = 64;

    void SetUp() override
    {
        GLTest::SetUp();
        Camera::instance().projection = Matrix4();
        Camera::instance().view = Matrix4();
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colourBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, size, size);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colourBuffer);
        glDeleteFramebuffers(1, &framebuffer);
        GLTest::TearDown();
    }

    // The four programs the node chooses between, each painting its own colour.
    void addNodePrograms(const std::vector<std::string>& samplers = {})
    {
        addProgram("phong_shader", fragmentSource(red, samplers));
        addProgram("bump_shader", fragmentSource(green, samplers));
        addProgram("parallax_shader", fragmentSource(blue, samplers));
        addProgram("simple_shader", fragmentSource(white, samplers));
    }

    // The colour at a point given in clip coordinates (-1 .. 1).
    Colour pixelAt(float x, float y)
    {
        const int px = std::min(size - 1, int((x + 1) / 2 * size));
        const int py = std::min(size - 1, int((y + 1) / 2 * size));
        const std::vector<unsigned char> rgba = tovrin_test::readPixelsRGBA(px, py, 1, 1);
        return {rgba[0], rgba[1], rgba[2]};
    }

    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
};

::testing::AssertionResult near(Colour actual, Colour expected)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(actual[c]) - int(expected[c])) > 3) {
            return ::testing::AssertionFailure() << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                                 << int(actual[2]) << "), expected (" << int(expected[0]) << ", "
                                                 << int(expected[1]) << ", " << int(expected[2]) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// --- Texture names follow the mesh file's stem. ---

struct StemCase {
    std::string meshFile;
    std::string stem;
};

void PrintTo(const StemCase& row, std::ostream* out)
{
    *out << row.meshFile;
}

class OgreImportStem : public OgreImportGLTest, public ::testing::WithParamInterface<StemCase> {};

TEST_P(OgreImportStem, NamesTheTexturesAfterTheStem)
{
    const StemCase& row = GetParam();
    writeFile(row.meshFile, squareMesh(0.5f));
    writeJpeg("textures/" + row.stem + ".color.jpg", red);
    writeJpeg("textures/" + row.stem + ".bump.jpg", black);

    SceneObject_OgreImport node(row.meshFile);
    EXPECT_EQ(node.textureStem, row.stem);
    const auto& textures = TextureManager::instance().textures;
    EXPECT_EQ(textures.count(row.stem + "Color"), 1u);
    EXPECT_EQ(textures.count(row.stem + "Bump"), 1u);
    EXPECT_TRUE(node.hasColorTexture);
    EXPECT_TRUE(node.hasBumpTexture);
    EXPECT_FALSE(node.hasNormalTexture);
    EXPECT_EQ(node.indexCount, 6);
}

INSTANTIATE_TEST_SUITE_P(Node, OgreImportStem,
                         ::testing::Values(StemCase{"models/Tovrin.mesh.xml", "Tovrin"},
                                           StemCase{"models/a.b/c.mesh.xml", "a"},
                                           StemCase{"plant.mesh.xml", "plant"},
                                           StemCase{"models/trees/oak.mesh.xml", "trees/oak"},
                                           StemCase{"models/fern", "fern"}));

TEST_F(OgreImportGLTest, DefaultNodeReadsTovrinMeshAndItsTextures)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.5f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    writeJpeg("textures/Tovrin.normal.jpg", blue);

    SceneObject_OgreImport node;
    EXPECT_EQ(node.textureStem, "Tovrin");
    EXPECT_TRUE(node.hasColorTexture);
    EXPECT_FALSE(node.hasBumpTexture);
    EXPECT_TRUE(node.hasNormalTexture);
    EXPECT_EQ(TextureManager::instance().textures.count("TovrinNormal"), 1u);
}

// --- Construction: vertex layout, DEBUG lines, failures. ---

TEST_F(OgreImportGLTest, UploadsFirstSubmeshAsInterleaved44ByteRecords)
{
    writeFile("models/Tovrin.mesh.xml",
              "<mesh><submeshes><submesh><geometry vertexcount=\"2\"><vertexbuffer>"
              "<vertex><position x=\"1\" y=\"2\" z=\"3\"/><normal x=\"4\" y=\"5\" z=\"6\"/>"
              "<texcoord u=\"7\" v=\"8\"/><tangent x=\"9\" y=\"10\" z=\"11\"/></vertex>"
              "<vertex><tangent x=\"-9\"/><position x=\"-1\"/></vertex>"
              "</vertexbuffer></geometry><faces count=\"1\"><face v1=\"1\" v2=\"0\" v3=\"1\"/></faces></submesh>"
              "<submesh><geometry vertexcount=\"1\"><vertexbuffer/></geometry><faces count=\"0\"/></submesh>"
              "</submeshes></mesh>");
    writeJpeg("textures/Tovrin.color.jpg", red);
    SceneObject_OgreImport node;

    std::vector<float> vertices(22, -100.0f);
    glBindBuffer(GL_ARRAY_BUFFER, node.vertexBuffer);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    ASSERT_EQ(bytes, 2 * 44);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    EXPECT_EQ(vertices, (std::vector<float>{1, 2, 3, 9, 10, 11, 4, 5, 6, 7, 8,  // position, tangent, normal, uv
                                            -1, 0, 0, -9, 0, 0, 0, 0, 0, 0, 0}));

    std::vector<GLuint> indices(3);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, node.indexBuffer);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 12, indices.data());
    EXPECT_EQ(indices, (std::vector<GLuint>{1, 0, 1}));
    EXPECT_EQ(node.indexCount, 3);
    EXPECT_EQ(node.model, nullptr);
}

// The node's own DEBUG lines (those without a path in quotes from the texture manager).
std::vector<std::string> nodeDebugLines()
{
    std::vector<std::string> lines;
    for (const std::string& line : tovrin_test::logLines()) {
        if (line.rfind("DEBUG Created new SceneObject_OgreImporter1", 0) == 0 || line.rfind("DEBUG  ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(OgreImportGLTest, LogsTheTexturesItFound)
{
    Logger::instance().fileThreshold = Logger::DEBUG;
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.5f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    { SceneObject_OgreImport colourOnly; }
    EXPECT_EQ(nodeDebugLines(), (std::vector<std::string>{
                                    "DEBUG Created new SceneObject_OgreImporter1 instance, loaded mesh from "
                                    "\"models/Tovrin.mesh.xml\"",
                                    "DEBUG   found corresponding textures:",
                                    "DEBUG    Tovrin.color.jpg"}));

    writeJpeg("textures/Tovrin.bump.jpg", black);
    writeJpeg("textures/Tovrin.normal.jpg", blue);
    writeFile("log.txt", "");
    { SceneObject_OgreImport allThree; }
    const std::vector<std::string> lines = nodeDebugLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "DEBUG    Tovrin.bump.jpg");
    EXPECT_EQ(lines[4], "DEBUG    Tovrin.normal.jpg");
}

TEST_F(OgreImportGLTest, MissingColourTextureIsFatal)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.5f));
    writeJpeg("textures/Tovrin.bump.jpg", black);
    EXPECT_EQ(fatalText([] { SceneObject_OgreImport node; }), "Could not read color texture for model Tovrin");
}

struct BrokenMesh {
    const char* name;
    std::string xml;  // empty: no file at all
    std::string report;
};

void PrintTo(const BrokenMesh& row, std::ostream* out)
{
    *out << row.name;
}

class OgreImportBrokenMesh : public OgreImportGLTest, public ::testing::WithParamInterface<BrokenMesh> {};

// A mesh-file error is reported twice after "FEHLER: "; the node then stays empty and draws nothing.
TEST_P(OgreImportBrokenMesh, ReportsTwiceAndDrawsNothing)
{
    if (!GetParam().xml.empty()) {
        writeFile("models/Tovrin.mesh.xml", GetParam().xml);
    }
    writeJpeg("textures/Tovrin.color.jpg", red);
    addNodePrograms();

    ::testing::internal::CaptureStderr();
    SceneObject_OgreImport node;
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("FEHLER: " + GetParam().report + "\n" + GetParam().report + "\n"), std::string::npos)
        << errors;
    EXPECT_EQ(node.indexCount, 0);

    node.addInstance(Matrix4());
    node.traverse(Matrix4(), MainPass);
    EXPECT_TRUE(near(pixelAt(0, 0), black));
}

INSTANTIATE_TEST_SUITE_P(
    Node, OgreImportBrokenMesh,
    ::testing::Values(BrokenMesh{"MissingFile", "", "Die Datei models/Tovrin.mesh.xml wurde nicht gefunden!"},
                      BrokenMesh{"NotXml", "<mesh>", "Die Datei models/Tovrin.mesh.xml wurde nicht gefunden!"},
                      BrokenMesh{"Incomplete", "<mesh><submeshes><submesh/></submeshes></mesh>",
                                 "MeshParsingError: Mesh unvollständig"},
                      BrokenMesh{"IndexOutOfRange",
                                 "<mesh><submeshes><submesh><geometry vertexcount=\"1\"><vertexbuffer/></geometry>"
                                 "<faces count=\"1\"><face v1=\"0\" v2=\"0\" v3=\"7\"/></faces></submesh>"
                                 "</submeshes></mesh>",
                                 "MeshParsingError: Face-Index außerhalb von 0 bis vertexcount-1"}),
    [](const ::testing::TestParamInfo<BrokenMesh>& info) { return std::string(info.param.name); });

// --- Instances. ---

TEST_F(OgreImportGLTest, HoldsAtMost128InstancesEachCopyOnItsOwn)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.5f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    SceneObject_OgreImport node;
    SceneObject_OgreImport copy(node);

    for (int i = 0; i < 128; ++i) {
        node.addInstance(translate(Matrix4(), Vector3(float(i), 0, 0)));
    }
    EXPECT_EQ(node.instances.size(), 128u);
    EXPECT_EQ(fatalText([&] { node.addInstance(Matrix4()); }), "Only 128 instances of an object are allowed!");
    EXPECT_EQ(node.instances.size(), 128u);

    // Copies made before or after the source filled up each start empty with their own limit.
    SceneObject_OgreImport lateCopy(node);
    EXPECT_TRUE(lateCopy.instances.empty());
    for (SceneObject_OgreImport* each : {&copy, &lateCopy}) {
        for (int i = 0; i < 128; ++i) {
            each->addInstance(Matrix4());
        }
        EXPECT_EQ(fatalText([&] { each->addInstance(Matrix4()); }), "Only 128 instances of an object are allowed!");
    }
}

TEST_F(OgreImportGLTest, CopySharesGLObjectsButNotPlacement)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.5f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    writeJpeg("textures/Tovrin.normal.jpg", blue);
    SceneObject_OgreImport node;
    SceneObject child;
    node.setLocalMatrix(translate(Matrix4(), Vector3(1, 2, 3)));
    node.addChild(&child);
    node.addInstance(Matrix4());

    SceneObject_OgreImport copy(node);
    EXPECT_EQ(copy.vertexArray, node.vertexArray);
    EXPECT_EQ(copy.vertexBuffer, node.vertexBuffer);
    EXPECT_EQ(copy.indexBuffer, node.indexBuffer);
    EXPECT_EQ(copy.indexCount, node.indexCount);
    EXPECT_EQ(copy.textureStem, "Tovrin");
    EXPECT_TRUE(copy.hasNormalTexture);
    EXPECT_FALSE(copy.hasBumpTexture);
    EXPECT_EQ(copy.localMatrix[13], 2.0f);
    EXPECT_EQ(copy.children, std::vector<SceneObject*>{&child});
    EXPECT_TRUE(copy.instances.empty());
    EXPECT_EQ(copy.model, nullptr);
    EXPECT_TRUE(copy.modelsManager.models.empty());
}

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
    writeFile("models/Tovrin.mesh.xml", squareMesh(1.0f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    if (row.bump) {
        writeJpeg("textures/Tovrin.bump.jpg", black);
    }
    if (row.normal) {
        writeJpeg("textures/Tovrin.normal.jpg", blue);
    }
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
    writeFile("models/Tovrin.mesh.xml", squareMesh(1.0f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    writeJpeg("textures/Tovrin.bump.jpg", black);
    writeJpeg("textures/Tovrin.normal.jpg", blue);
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
    writeFile("models/Tovrin.mesh.xml", squareMesh(1.0f));
    writeJpeg("textures/Tovrin.color.jpg", red);
    writeJpeg("textures/Tovrin.bump.jpg", black);
    writeJpeg("textures/Tovrin.normal.jpg", blue);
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

}  // namespace
