// The plant node in a real GL context, its construction: texture names from the mesh stem, the
// uploaded vertex layout, the DEBUG lines, the FATAL and the empty node after a broken mesh file,
// and the instance limit and what a copy shares. Drawing is in SceneObject_OgreImportDrawGLTest.cpp.
#include "mesh/OgreImportGLFixture.h"

#include "foundation/Logger.h"
#include "resources/TextureManager.h"
#include "support/OutputCapture.h"
#include "support/TestLog.h"
#include "support/TestPaths.h"

#include <unistd.h>

using namespace mesh_test;
using tovrin_test::fatalText;
using tovrin_test::writeFile;

namespace {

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
    // Each row writes its mesh file and the two textures under textures/<stem>, then checks the
    // node found them under the stem the row expects.
    const StemCase& row = GetParam();
    writeFile(row.meshFile, squareMesh(0.5f));
    writeJpeg("textures/" + row.stem + ".color.jpg", red);
    writeJpeg("textures/" + row.stem + ".bump.jpg", black);

    SceneObject_OgreImport node(row.meshFile);
    EXPECT_EQ(node.textureStem, row.stem);
    const auto& textures = TextureManager::instance().textures;
    // The texture manager registers each texture under the stem followed by a capitalised kind:
    // stem "trees/oak" gives "trees/okColor" and "trees/oakBump" as the keys counted here.
    EXPECT_EQ(textures.count(row.stem + "Color"), 1u);
    EXPECT_EQ(textures.count(row.stem + "Bump"), 1u);
    EXPECT_TRUE(node.hasColorTexture);
    EXPECT_TRUE(node.hasBumpTexture);
    EXPECT_FALSE(node.hasNormalTexture);
    // The square mesh is expected to upload six indices, two triangles.
    EXPECT_EQ(node.indexCount, 6);
}

// The rows cover a dot inside a directory name ("models/a.b/c" gives "a"), a file outside models,
// a subdirectory kept in the stem ("trees/oak"), and a path with no extension ("models/fern" gives
// "fern").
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

    // The default constructor reads models/Tovrin.mesh.xml; the normal texture is written and the
    // bump texture is not.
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
    // The first vertex gives every attribute in XML order position, normal, texcoord, tangent; the
    // second gives only a tangent x and a position x, in reverse order, so its missing components
    // are expected as zero. The second submesh must be ignored.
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

    // Pre-filled with -100 so that any float the upload did not write stands out in the
    // comparison.
    std::vector<float> vertices(22, -100.0f);
    glBindBuffer(GL_ARRAY_BUFFER, node.vertexBuffer);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    // 44 bytes per vertex is 11 floats: 3 position, 3 tangent, 3 normal, 2 texture coordinates, so
    // two vertices take 88 bytes.
    ASSERT_EQ(bytes, 2 * 44);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    // The uploaded order puts the tangent before the normal, unlike the XML order.
    EXPECT_EQ(vertices, (std::vector<float>{1, 2, 3, 9, 10, 11, 4, 5, 6, 7, 8,  // position, tangent, normal, uv
                                            -1, 0, 0, -9, 0, 0, 0, 0, 0, 0, 0}));

    std::vector<GLuint> indices(3);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, node.indexBuffer);
    // 12 bytes are the three 4-byte GLuint indices of the one face, kept as written even though
    // vertex 1 repeats.
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 12, indices.data());
    EXPECT_EQ(indices, (std::vector<GLuint>{1, 0, 1}));
    EXPECT_EQ(node.indexCount, 3);
    EXPECT_EQ(node.model, nullptr);
}

// The node's own DEBUG lines (those without a path in quotes from the texture manager).
std::vector<std::string> nodeDebugLines()
{
    // Collects only the node's own lines: the creation line and lines starting "DEBUG" plus two
    // spaces, the indented texture list.
    std::vector<std::string> lines;
    for (const std::string& line : tovrin_test::logLines()) {
        // rfind with position 0 is a prefix test: it can only match at the start of the line.
        if (line.rfind("DEBUG Created new SceneObject_OgreImporter1", 0) == 0 || line.rfind("DEBUG  ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(OgreImportGLTest, LogsTheTexturesItFound)
{
    // The file threshold is lowered so the DEBUG lines reach the log that logLines returns.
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
    // The log file is emptied so that the five lines expected next come from the second node
    // alone, not on top of the three from the first.
    writeFile("log.txt", "");
    { SceneObject_OgreImport allThree; }
    const std::vector<std::string> lines = nodeDebugLines();
    ASSERT_EQ(lines.size(), 5u);
    // The textures are listed colour, bump, normal, whatever order they were written in.
    EXPECT_EQ(lines[3], "DEBUG    Tovrin.bump.jpg");
    EXPECT_EQ(lines[4], "DEBUG    Tovrin.normal.jpg");
}

TEST_F(OgreImportGLTest, MissingColourTextureIsFatal)
{
    writeFile("models/Tovrin.mesh.xml", squareMesh(0.5f));
    writeJpeg("textures/Tovrin.bump.jpg", black);
    // A bump texture alone is not enough: without the colour texture construction ends in a FATAL
    // naming the stem.
    EXPECT_EQ(fatalText([] { SceneObject_OgreImport node; }), "Could not read color texture for model Tovrin");
}

struct BrokenMesh {
    const char* name;
    // An empty xml means no file is written, which gives the missing-file case.
    std::string xml;  // empty: no file at all
    // The message expected twice on stderr, the first time after "FEHLER: ".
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

    // Only what stderr receives while the node is built is captured.
    tovrin_test::OutputCapture report(STDERR_FILENO);
    SceneObject_OgreImport node;
    const std::string errors = report.text();
    EXPECT_NE(errors.find("FEHLER: " + GetParam().report + "\n" + GetParam().report + "\n"), std::string::npos)
        << errors;
    // A failed load leaves the index count at zero, so drawing emits no triangles.
    EXPECT_EQ(node.indexCount, 0);

    node.addInstance(Matrix4());
    node.traverse(Matrix4(), MainPass);
    // Even with an instance added, the corner pixel must stay black after the pass.
    EXPECT_TRUE(near(pixelAt(0, 0), black));
}

// Text that does not parse as XML reports the same message as a missing file; the last row points
// a face at vertex 7 when vertexcount is 1.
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
    // This copy is taken before any instance exists.
    SceneObject_OgreImport copy(node);

    for (int i = 0; i < 128; ++i) {
        node.addInstance(translate(Matrix4(), Vector3(float(i), 0, 0)));
    }
    EXPECT_EQ(node.instances.size(), 128u);
    // The 129th instance is fatal and is not kept, as the next check confirms.
    EXPECT_EQ(fatalText([&] { node.addInstance(Matrix4()); }), "Only 128 instances of an object are allowed!");
    EXPECT_EQ(node.instances.size(), 128u);

    // Copies made before or after the source filled up each start empty with their own limit.
    SceneObject_OgreImport lateCopy(node);
    // A copy of a full node still starts with no instances.
    EXPECT_TRUE(lateCopy.instances.empty());
    // Each copy can take its own 128 before the limit strikes.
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
    // A copy reuses the same GL object names rather than uploading again.
    EXPECT_EQ(copy.vertexArray, node.vertexArray);
    EXPECT_EQ(copy.vertexBuffer, node.vertexBuffer);
    EXPECT_EQ(copy.indexBuffer, node.indexBuffer);
    EXPECT_EQ(copy.indexCount, node.indexCount);
    EXPECT_EQ(copy.textureStem, "Tovrin");
    EXPECT_TRUE(copy.hasNormalTexture);
    EXPECT_FALSE(copy.hasBumpTexture);
    // Index 13 is the y translation in a column-major matrix, so the (1, 2, 3) translation gives 2
    // here.
    EXPECT_EQ(copy.localMatrix[13], 2.0f);
    EXPECT_EQ(copy.children, std::vector<SceneObject*>{&child});
    // Placement does not carry over: instances, model and the models manager of the copy start
    // empty.
    EXPECT_TRUE(copy.instances.empty());
    EXPECT_EQ(copy.model, nullptr);
    EXPECT_TRUE(copy.modelsManager.models.empty());
}

}  // namespace
