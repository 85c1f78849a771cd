// The Ogre XML mesh reader against small inline mesh files: what an accepted file turns into
// (values, skipped and missing entries, submeshes) and how the registry keeps models.
#include "mesh/Error.h"
#include "mesh/Model.h"
#include "mesh/Modelsmanager.h"
#include "mesh/Submesh.h"

#include "MeshTestFiles.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace mesh_test;
using tovrin_test::writeFile;

namespace {

// --- Accepted files: what the Model holds. ---

struct Acceptance {
    // Becomes the test's name suffix through the generator at the end of the suite and through
    // PrintTo, so each name must be unique and made only of letters, digits and underscores.
    const char* name;
    std::string xml;
    // Gets the model's submeshes in file order. A failing ASSERT inside only leaves this lambda,
    // and the test is still marked failed.
    std::function<void(const std::vector<Submesh*>&)> check;
};

// Shows the case's name in test listings instead of its bytes.
void PrintTo(const Acceptance& row, std::ostream* out)
{
    *out << row.name;
}

// Runs one shared body over every Acceptance row; only the xml and the check differ from case to
// case.
class MeshAcceptance : public ::testing::TestWithParam<Acceptance> {};

TEST_P(MeshAcceptance, BuildsTheModel)
{
    Modelsmanager manager;
    // load reports a rejected file as a non-null Error. Every row's file is then looked up as
    // model "m".
    std::unique_ptr<Error> error = load(manager, GetParam().xml);
    if (error != nullptr) {
        // Catches what Error::print writes to standard error, so the failure message carries the
        // reader's own report.
        tovrin_test::OutputCapture report(STDERR_FILENO);
        error->print();
        FAIL() << report.text();
    }
    // The test takes over the Model that findModel returns and deletes it when the unique_ptr goes
    // out of scope.
    std::unique_ptr<Model> model(manager.findModel("m"));
    ASSERT_NE(model, nullptr);
    // The ASSERT_NE above keeps a missing model from being dereferenced here.
    GetParam().check(model->getSubmeshes());
}

// Copies count values from a raw buffer into a vector, so gtest compares and prints whole arrays.
// count must not exceed what the buffer holds.
std::vector<float> floats(const float* data, size_t count)
{
    return std::vector<float>(data, data + count);
}
std::vector<int32_t> ints(const int32_t* data, size_t count)
{
    return std::vector<int32_t>(data, data + count);
}
using F = std::vector<float>;
using I = std::vector<int32_t>;

// Gives position as z, y, x and texcoord as v, u, to show that components are matched by attribute
// name and not by their order.
const std::string fullVertex =
    "<vertex>\n"
    "  <position z=\"3\" y=\"2\" x=\"1\"/>\n"
    "  <normal x=\"0\" y=\"0\" z=\"1\"/>\n"
    "  <texcoord v=\"0.75\" u=\"0.25\"/>\n"
    "  <tangent x=\"1\" y=\"0\" z=\"0\"/>\n"
    "</vertex>\n";

// Each instance is named Reader/MeshAcceptance.<row name> by the lambda passed as the last
// argument.
INSTANTIATE_TEST_SUITE_P(
    Reader, MeshAcceptance,
    ::testing::Values(
        Acceptance{"AllComponentsInAnyAttributeOrder",
                   "<?xml version=\"1.0\"?>\n" +
                       meshWith("<submesh material=\"plant\">\n<geometry vertexcount=\"1\"><vertexbuffer positions=\"true\">" +
                                fullVertex + "</vertexbuffer></geometry>\n"
                                "<faces count=\"1\"><face v3=\"0\" v2=\"0\" v1=\"0\"/></faces></submesh>\n"),
                   [](const std::vector<Submesh*>& s) {
                       ASSERT_EQ(s.size(), 1u);
                       EXPECT_EQ(s[0]->vertexCount, 1);
                       // Positions, normals and tangents hold three floats per vertex and
                       // texcoords two, so one vertex gives buffers of 3 and 2 values.
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{1, 2, 3}));
                       EXPECT_EQ(floats(s[0]->normals.get(), 3), (F{0, 0, 1}));
                       EXPECT_EQ(floats(s[0]->texcoords.get(), 2), (F{0.25f, 0.75f}));
                       EXPECT_EQ(floats(s[0]->tangents.get(), 3), (F{1, 0, 0}));
                       EXPECT_EQ(s[0]->faceCount, 1);
                       // Indices hold three entries per face.
                       EXPECT_EQ(ints(s[0]->indices.get(), 3), (I{0, 0, 0}));
                   }},
        Acceptance{"FacesBeforeGeometryAndOtherElementsSkipped",
                   meshWith("<submesh><faces count=\"1\"><face v1=\"2\" v2=\"1\" v3=\"0\"/></faces>"
                            "<boneassignments/>" + threeVertices + "</submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // The faces come before the geometry, and an unknown <boneassignments/>
                       // sits between them. The submesh is still read, and the unknown element is
                       // skipped.
                       ASSERT_EQ(s.size(), 1u);
                       EXPECT_EQ(ints(s[0]->indices.get(), 3), (I{2, 1, 0}));
                       EXPECT_EQ(floats(s[0]->positions.get(), 9), (F{0, 0, 0, 1, 0, 0, 0, 1, 0}));
                   }},
        Acceptance{"CountsReadLikePercentD",
                   meshWith("<submesh><geometry vertexcount=\" 3a\"><vertexbuffer>" + vertexAt("1", "1", "1") +
                            vertexAt("2", "2", "2") + vertexAt("3", "3", "3") + "</vertexbuffer></geometry>"
                            "<faces count=\"1 face\"><face v1=\"0\" v2=\"1x\" v3=\"two\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // vertexcount " 3a" reads as 3: the leading space is skipped and the
                       // trailing text is dropped.
                       EXPECT_EQ(s[0]->vertexCount, 3);
                       EXPECT_EQ(s[0]->faceCount, 1);
                       // "1x" reads as 1 by the same rule.
                       EXPECT_EQ(ints(s[0]->indices.get(), 3), (I{0, 1, 0}));  // "two" does not convert: 0
                   }},
        Acceptance{"RealsReadLikePercentLf",
                   meshWith("<submesh><geometry vertexcount=\"1\"><vertexbuffer><vertex>"
                            "<position x=\"1.5e2\" z=\" -0.5cm\" w=\"9\"/><texcoord u=\"abc\" v=\"1\"/>"
                            "</vertex></vertexbuffer></geometry><faces count=\"0\"/></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // "1.5e2" takes its exponent and gives 150, while " -0.5cm" keeps its
                       // leading number, -0.5.
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{150, 0, -0.5f}));  // no y: 0; w ignored
                       // u="abc" has no leading number, so it reads as 0.
                       EXPECT_EQ(floats(s[0]->texcoords.get(), 2), (F{0, 1}));
                   }},
        Acceptance{"ComponentGivenTwiceKeepsTheLater",
                   meshWith("<submesh><geometry vertexcount=\"1\"><vertexbuffer><vertex>"
                            "<position x=\"1\"/><color r=\"1\"/><position y=\"7\"/></vertex></vertexbuffer></geometry>"
                            "<faces count=\"0\"/></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // The second <position> replaces all three components, so x falls back to 0
                       // instead of keeping 1. The <color> between them is skipped.
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{0, 7, 0}));
                   }},
        Acceptance{"VertexStartingWithACommentIsSkipped",
                   meshWith("<submesh><geometry vertexcount=\"3\"><vertexbuffer>\n" + vertexAt("1", "1", "1") +
                            "<vertex><!-- c --><position x=\"5\" y=\"5\" z=\"5\"/></vertex>\n"
                            "<vertex><position x=\"3\" y=\"3\" z=\"3\"/><!-- c --><normal z=\"1\"/></vertex>\n"
                            "</vertexbuffer></geometry>" + oneFace + "</submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // The middle vertex opens with a comment: it stays zero but keeps its slot.
                       // In the third vertex a comment after its first child does not stop the
                       // normal that follows.
                       EXPECT_EQ(floats(s[0]->positions.get(), 9), (F{1, 1, 1, 0, 0, 0, 3, 3, 3}));
                       EXPECT_EQ(floats(s[0]->normals.get(), 9), (F{0, 0, 0, 0, 0, 0, 0, 0, 1}));
                   }},
        Acceptance{"SecondVertexbufferIgnored",
                   meshWith("<submesh><geometry vertexcount=\"1\">"
                            "<vertexbuffer><vertex><position x=\"1\" y=\"2\" z=\"3\"/></vertex></vertexbuffer>"
                            "<vertexbuffer><vertex><texcoord u=\"0.5\" v=\"0.5\"/></vertex></vertexbuffer>"
                            "</geometry><faces count=\"1\"><face v1=\"0\" v2=\"0\" v3=\"0\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // Only the first vertexbuffer fills the submesh, so the texcoord in the
                       // second one never arrives.
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{1, 2, 3}));
                       EXPECT_EQ(floats(s[0]->texcoords.get(), 2), (F{0, 0}));
                   }},
        Acceptance{"TwoSubmeshesInFileOrder",
                   meshWith(triangle + "<submesh><geometry vertexcount=\"1\"><vertexbuffer>" + vertexAt("9", "9", "9") +
                            "</vertexbuffer></geometry><faces count=\"2\"><f v1=\"0\" v2=\"0\" v3=\"0\"/>"
                            "<f/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // Submeshes keep file order: the triangle comes first, then the one-vertex
                       // submesh.
                       ASSERT_EQ(s.size(), 2u);
                       EXPECT_EQ(s[0]->vertexCount, 3);
                       EXPECT_EQ(s[1]->vertexCount, 1);
                       EXPECT_EQ(floats(s[1]->positions.get(), 3), (F{9, 9, 9}));
                       // faceCount follows the declared count of 2, even though the children are
                       // named <f> and the second has no attributes.
                       EXPECT_EQ(s[1]->faceCount, 2);
                       // Each submesh has its own position buffer rather than sharing one.
                       EXPECT_NE(s[0]->positions.get(), s[1]->positions.get());
                   }},
        Acceptance{"ZeroCounts",
                   meshWith("<submesh><geometry vertexcount=\"0\"><vertexbuffer/></geometry><faces count=\"0\"/></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(s[0]->vertexCount, 0);
                       EXPECT_EQ(s[0]->faceCount, 0);
                       // With zero counts the buffers are still allocated and not left null.
                       EXPECT_NE(s[0]->positions, nullptr);
                       EXPECT_NE(s[0]->indices, nullptr);
                   }},
        // Files that supply fewer entries than they declare: the rest reads as zero, nothing past the nodes.
        Acceptance{"FewerVerticesAndFacesThanDeclared",
                   meshWith("<submesh><geometry vertexcount=\"4\"><vertexbuffer>" + vertexAt("1", "2", "3") +
                            "<vertex/></vertexbuffer></geometry>"
                            "<faces count=\"3\"><face v1=\"1\" v2=\"2\" v3=\"3\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // vertexcount 4 with one full vertex and one empty one gives 4 x 3 = 12
                       // floats. The empty vertex and the two absent ones all read as zero.
                       EXPECT_EQ(floats(s[0]->positions.get(), 12), (F{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
                       // count 3 gives 9 indices: the one face's 1, 2, 3 followed by zeros.
                       EXPECT_EQ(ints(s[0]->indices.get(), 9), (I{1, 2, 3, 0, 0, 0, 0, 0, 0}));
                   }},
        Acceptance{"FacesStartingWithACommentSupplyNone",
                   meshWith("<submesh>" + threeVertices +
                            "<faces count=\"1\"><!-- c --><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // As with a vertex, a comment opening <faces> makes the reader take no face
                       // at all, so the declared face stays zero.
                       EXPECT_EQ(ints(s[0]->indices.get(), 3), (I{0, 0, 0}));
                   }},
        Acceptance{"ExtraVerticesAndFacesIgnored",
                   meshWith("<submesh><geometry vertexcount=\"1\"><vertexbuffer>" + vertexAt("1", "1", "1") +
                            vertexAt("2", "2", "2") + "</vertexbuffer></geometry>"
                            "<faces count=\"1\"><face v1=\"0\" v2=\"0\" v3=\"0\"/><face v1=\"5\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // The counts come from the declared attributes, not from the number of
                       // children. The second vertex and the face with v1=5 are dropped.
                       EXPECT_EQ(s[0]->vertexCount, 1);
                       EXPECT_EQ(s[0]->faceCount, 1);
                   }},
        // Elements the reader skips may nest, up to 1000 levels counted from <mesh>.
        Acceptance{"NestedToTheLimit", triangleNestedTo(1000),
                   [](const std::vector<Submesh*>& s) {
                       // The triangle wrapped in skipped elements down to depth 1000 is still
                       // found and read in full.
                       ASSERT_EQ(s.size(), 1u);
                       EXPECT_EQ(s[0]->vertexCount, 3);
                       EXPECT_EQ(s[0]->faceCount, 1);
                   }},
        Acceptance{"LaterGeometryReplacesEarlier",
                   meshWith("<submesh><geometry vertexcount=\"1\"><vertexbuffer>" + vertexAt("1", "1", "1") +
                            "</vertexbuffer></geometry>" + threeVertices + oneFace + "</submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       // The second geometry wins: its three vertices replace the one-vertex
                       // geometry, so the first position is (0,0,0), not (1,1,1).
                       EXPECT_EQ(s[0]->vertexCount, 3);
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{0, 0, 0}));
                   }}),
    [](const ::testing::TestParamInfo<Acceptance>& info) { return std::string(info.param.name); });

// A second load under a name already held does not replace the stored Model. The pointer stays the
// same and the model keeps one submesh, not the two of the second file.
TEST(MeshReader, LoadingANameTwiceKeepsTheFirstModel)
{
    Modelsmanager manager;
    ASSERT_EQ(load(manager, meshWith(triangle)), nullptr);
    Model* first = manager.findModel("m");
    ASSERT_EQ(load(manager, meshWith(triangle + triangle)), nullptr);
    EXPECT_EQ(manager.findModel("m"), first);
    EXPECT_EQ(first->getSubmeshes().size(), 1u);
    // The test frees the model it loaded, as the unique_ptr does in the parameterised test.
    delete first;
}

// A failing load must leave models already held untouched and must store no partial "m".
TEST(MeshReader, FailureLeavesEarlierEntriesAlone)
{
    Modelsmanager manager;
    writeFile("good.mesh.xml", meshWith(triangle));
    // Calls loadModel directly with a name and a path. Its outcome is checked through the models
    // count below.
    manager.loadModel("good", "good.mesh.xml");
    // A bare <submesh/> is rejected, so load returns an Error.
    ASSERT_NE(load(manager, meshWith("<submesh/>")), nullptr);
    // Reads models directly to show that the failed file added no entry.
    EXPECT_EQ(manager.models.size(), 1u);
    EXPECT_EQ(manager.findModel("m"), nullptr);
    // findModel returns the stored pointer, which the test deletes.
    delete manager.findModel("good");
}

}  // namespace
