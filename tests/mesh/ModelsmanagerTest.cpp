// The Ogre XML mesh reader against small inline mesh files: every refusal with its German
// report, and what an accepted file turns into (values, skipped and missing entries, submeshes).
#include "mesh/Error.h"
#include "mesh/Model.h"
#include "mesh/Modelsmanager.h"
#include "mesh/Submesh.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using tovrin_test::writeFile;

namespace {

// The frame every fixture below shares: a mesh with the given submeshes element contents.
std::string meshWith(const std::string& submeshes)
{
    return "<mesh>\n<submeshes>\n" + submeshes + "</submeshes>\n</mesh>\n";
}

// A vertex with only a position.
std::string vertexAt(const std::string& x, const std::string& y, const std::string& z)
{
    return "<vertex><position x=\"" + x + "\" y=\"" + y + "\" z=\"" + z + "\"/></vertex>\n";
}

const std::string threeVertices = "<geometry vertexcount=\"3\"><vertexbuffer>\n" + vertexAt("0", "0", "0") +
                                  vertexAt("1", "0", "0") + vertexAt("0", "1", "0") + "</vertexbuffer></geometry>\n";
const std::string oneFace = "<faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces>\n";
const std::string triangle = "<submesh>\n" + threeVertices + oneFace + "</submesh>\n";

// Writes xml to a file, loads it under "m", and returns what was thrown (nullptr if nothing).
std::unique_ptr<Error> load(Modelsmanager& manager, const std::string& xml, const std::string& file = "m.mesh.xml")
{
    writeFile(file, xml);
    try {
        manager.loadModel("m", file);
    } catch (Error* error) {
        return std::unique_ptr<Error>(error);
    }
    return nullptr;
}

// --- Refused files: one row per way a file fails, with the exact message. ---

struct Refusal {
    const char* name;
    std::string xml;
    std::string message;
};

// Shows the expected message in test listings instead of the case's bytes.
void PrintTo(const Refusal& row, std::ostream* out)
{
    *out << "MeshParsingError: " << row.message;
}

class MeshRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(MeshRefusal, RaisesMeshParsingErrorAndRegistersNothing)
{
    Modelsmanager manager;
    std::unique_ptr<Error> error = load(manager, GetParam().xml);
    ASSERT_NE(error, nullptr) << "the file was accepted";
    auto* parsing = dynamic_cast<MeshParsingError*>(error.get());
    ASSERT_NE(parsing, nullptr) << "not a MeshParsingError";
    EXPECT_EQ(parsing->message, GetParam().message);
    EXPECT_EQ(manager.findModel("m"), nullptr);

    ::testing::internal::CaptureStderr();
    parsing->print();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "MeshParsingError: " + GetParam().message + "\n");
}

const std::string incomplete = "Mesh unvollständig";
const std::string childNotElement = "konnte ChildNode von <submesh> nicht zu TiXmlElement casten";
const std::string submeshNotElement = "konnte <submesh> nicht zu TiXmlElement casten";
const std::string vertexcountUnreadable = "konnte Attribut 'vertexcount' nicht lesen";
const std::string countUnreadable = "konnte Attribut 'count' nicht lesen";
const std::string indexOutOfRange = "Face-Index außerhalb von 0 bis vertexcount-1";
const std::string vertexcountOutOfRange = "Attribut 'vertexcount' außerhalb von 0 bis 4194304";
const std::string countOutOfRange = "Attribut 'count' außerhalb von 0 bis 4194304";
const std::string vertexcountBeyondFile = "Attribut 'vertexcount' größer als die Datei fassen kann";
const std::string countBeyondFile = "Attribut 'count' größer als die Datei fassen kann";
const std::string nestedTooDeep = "XML zu tief verschachtelt (mehr als 1000 Ebenen)";

// A chain of elements `levels` deep, ignored by the reader when it sits inside a submesh.
std::string nested(int levels)
{
    std::string xml;
    for (int level = 0; level < levels; ++level)
        xml += "<n>";
    for (int level = 0; level < levels; ++level)
        xml += "</n>";
    return xml;
}
// A valid triangle submesh whose elements reach `depth` levels counted from <mesh> (depth 1).
std::string triangleNestedTo(int depth)
{
    return meshWith("<submesh>" + nested(depth - 3) + threeVertices + oneFace + "</submesh>\n");
}

std::string geometry(const std::string& attributes)
{
    return "<geometry " + attributes + "><vertexbuffer>" + vertexAt("0", "0", "0") + "</vertexbuffer></geometry>\n";
}
std::string faces(const std::string& attributes)
{
    return "<faces " + attributes + "><face v1=\"0\" v2=\"0\" v3=\"0\"/></faces>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Reader, MeshRefusal,
    ::testing::Values(
        Refusal{"OnlyAComment", "<?xml version=\"1.0\"?>\n<!-- no elements -->\n", "kein Root Element gefunden"},
        Refusal{"RootIsNotMesh", "<model><submeshes>" + triangle + "</submeshes></model>", "Knoten <mesh> nicht gefunden"},
        Refusal{"MeshOnlyNamedByAComment", "<!--mesh--><other/>", "Knoten <submeshes> nicht gefunden"},
        Refusal{"NoSubmeshes", "<mesh><sharedgeometry/></mesh>", "Knoten <submeshes> nicht gefunden"},
        Refusal{"NoSubmesh", "<mesh><submeshes><other/></submeshes></mesh>", "Knoten <submesh> nicht gefunden"},
        Refusal{"FirstSubmeshIsAComment", meshWith("<!--submesh-->" + triangle), submeshNotElement},
        Refusal{"CommentBetweenSubmeshes", meshWith(triangle + "<!-- second -->\n" + triangle), submeshNotElement},
        Refusal{"TextBetweenSubmeshes", meshWith(triangle + "text\n" + triangle), submeshNotElement},
        Refusal{"CommentInsideSubmesh", meshWith("<submesh><!-- c -->" + threeVertices + oneFace + "</submesh>"),
                childNotElement},
        Refusal{"VertexcountSecond", meshWith("<submesh>" + geometry("id=\"g\" vertexcount=\"1\"") +
                                              faces("count=\"1\"") + "</submesh>"), vertexcountUnreadable},
        Refusal{"VertexcountMissing", meshWith("<submesh>" + geometry("") + faces("count=\"1\"") + "</submesh>"),
                vertexcountUnreadable},
        Refusal{"VertexcountLetters", meshWith("<submesh>" + geometry("vertexcount=\"abc\"") +
                                               faces("count=\"1\"") + "</submesh>"), vertexcountUnreadable},
        Refusal{"VertexcountWrongCase", meshWith("<submesh>" + geometry("VertexCount=\"1\"") +
                                                 faces("count=\"1\"") + "</submesh>"), vertexcountUnreadable},
        Refusal{"NoVertexbuffer", meshWith("<submesh><geometry vertexcount=\"0\"><vertices/></geometry>" +
                                           faces("count=\"0\"") + "</submesh>"), "Knoten <vertexbuffer> nicht gefunden"},
        Refusal{"VertexbufferIsAComment", meshWith("<submesh><geometry vertexcount=\"0\"><!--vertexbuffer--></geometry>" +
                                                   faces("count=\"0\"") + "</submesh>"),
                "konnte <vertexbuffer> nicht zu TiXmlElement casten"},
        Refusal{"CountSecond", meshWith("<submesh>" + geometry("vertexcount=\"1\"") + faces("id=\"f\" count=\"1\"") +
                                        "</submesh>"), countUnreadable},
        Refusal{"CountMissing", meshWith("<submesh>" + geometry("vertexcount=\"1\"") + faces("") + "</submesh>"),
                countUnreadable},
        Refusal{"CountLetters", meshWith("<submesh>" + geometry("vertexcount=\"1\"") + faces("count=\"x1\"") +
                                         "</submesh>"), countUnreadable},
        Refusal{"NoFaces", meshWith("<submesh>" + threeVertices + "</submesh>"), incomplete},
        Refusal{"NoGeometry", meshWith("<submesh>" + oneFace + "</submesh>"), incomplete},
        Refusal{"EmptySubmesh", meshWith("<submesh/>"), incomplete},
        Refusal{"SecondSubmeshWithoutFaces", meshWith(triangle + "<submesh>" + threeVertices + "</submesh>"), incomplete},
        Refusal{"OtherElementAfterSubmesh", meshWith(triangle + "<boneassignments/>"), incomplete},
        // Indices must name a vertex of their submesh, or the GPU would read past the vertex buffer.
        Refusal{"IndexPastLastVertex", meshWith("<submesh>" + threeVertices +
                                                "<faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"3\"/></faces></submesh>"),
                indexOutOfRange},
        Refusal{"NegativeIndex", meshWith("<submesh>" + threeVertices +
                                          "<faces count=\"1\"><face v1=\"-1\" v2=\"1\" v3=\"2\"/></faces></submesh>"),
                indexOutOfRange},
        Refusal{"IndexFromAnotherSubmesh", meshWith(triangle + "<submesh>" + geometry("vertexcount=\"1\"") +
                                                    oneFace + "</submesh>"), indexOutOfRange},
        Refusal{"MissingFaceIndexesNoVertex", meshWith("<submesh><geometry vertexcount=\"0\"><vertexbuffer/></geometry>"
                                                       "<faces count=\"1\"/></submesh>"), indexOutOfRange},
        // Counts that cannot be allocated are refused before any allocation.
        Refusal{"NegativeVertexcount", meshWith("<submesh>" + geometry("vertexcount=\"-1\"") + faces("count=\"0\"") +
                                                "</submesh>"), vertexcountOutOfRange},
        Refusal{"HugeVertexcount", meshWith("<submesh>" + geometry("vertexcount=\"2000000000\"") +
                                            faces("count=\"0\"") + "</submesh>"), vertexcountOutOfRange},
        Refusal{"VertexcountJustAboveLimit", meshWith("<submesh>" + geometry("vertexcount=\"4194305\"") +
                                                      faces("count=\"0\"") + "</submesh>"), vertexcountOutOfRange},
        Refusal{"NegativeCount", meshWith("<submesh>" + geometry("vertexcount=\"1\"") + faces("count=\"-5\"") +
                                          "</submesh>"), countOutOfRange},
        Refusal{"HugeCount", meshWith("<submesh>" + geometry("vertexcount=\"1\"") + faces("count=\"1431655766\"") +
                                      "</submesh>"), countOutOfRange},
        // A count may not promise more entries than the file has bytes: every vertex and face is
        // at least one node of its own, so memory follows the size of the file.
        Refusal{"VertexcountBeyondTheFile", meshWith("<submesh><geometry vertexcount=\"4194304\"><vertexbuffer/>"
                                                     "</geometry><faces count=\"0\"/></submesh>"),
                vertexcountBeyondFile},
        Refusal{"CountBeyondTheFile", meshWith("<submesh>" + threeVertices + "<faces count=\"4194304\"/></submesh>"),
                countBeyondFile},
        Refusal{"CountsOfAllSubmeshesTogetherBeyondTheFile",
                meshWith("<submesh><geometry vertexcount=\"150\"><vertexbuffer/></geometry>"
                         "<faces count=\"0\"/></submesh><submesh><geometry vertexcount=\"150\"><vertexbuffer/>"
                         "</geometry><faces count=\"0\"/></submesh>"),
                vertexcountBeyondFile},
        // TinyXML parses nested elements recursively; a deep enough chain would overflow the stack.
        Refusal{"NestedJustPastTheLimit", triangleNestedTo(1001), nestedTooDeep},
        Refusal{"Nested40000Deep", meshWith("<submesh>" + nested(40000) + "</submesh>"), nestedTooDeep}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(MeshReader, UnopenableFileRaisesFileNotFoundWithItsName)
{
    // A directory opens like a file on Linux, but it holds no document to read.
    std::filesystem::create_directories("models/directory.mesh.xml");
    for (const std::string fileName : {"models/none.mesh.xml", "models/directory.mesh.xml"}) {
        SCOPED_TRACE(fileName);
        Modelsmanager manager;
        std::unique_ptr<Error> error;
        try {
            manager.loadModel("m", fileName);
        } catch (Error* thrown) {
            error.reset(thrown);
        }
        auto* notFound = dynamic_cast<FileNotFound*>(error.get());
        ASSERT_NE(notFound, nullptr);
        EXPECT_EQ(notFound->fileName, fileName);
        EXPECT_EQ(manager.findModel("m"), nullptr);

        ::testing::internal::CaptureStderr();
        notFound->print();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Die Datei " + fileName + " wurde nicht gefunden!\n");
    }
}

TEST(MeshReader, MalformedXmlRaisesFileNotFound)
{
    for (const std::string xml : {"<mesh><submeshes></mesh>", "", "not xml at all"}) {
        Modelsmanager manager;
        std::unique_ptr<Error> error = load(manager, xml, "bad.mesh.xml");
        auto* notFound = dynamic_cast<FileNotFound*>(error.get());
        ASSERT_NE(notFound, nullptr) << xml;
        EXPECT_EQ(notFound->fileName, "bad.mesh.xml");
        EXPECT_EQ(manager.findModel("m"), nullptr);
    }
}

TEST(MeshReader, GermanTextsAreUtf8)
{
    EXPECT_EQ(incomplete.size(), 19u);
}

// --- Accepted files: what the Model holds. ---

struct Acceptance {
    const char* name;
    std::string xml;
    std::function<void(const std::vector<Submesh*>&)> check;
};

// Shows the case's name in test listings instead of its bytes.
void PrintTo(const Acceptance& row, std::ostream* out)
{
    *out << row.name;
}

class MeshAcceptance : public ::testing::TestWithParam<Acceptance> {};

TEST_P(MeshAcceptance, BuildsTheModel)
{
    Modelsmanager manager;
    std::unique_ptr<Error> error = load(manager, GetParam().xml);
    if (error != nullptr) {
        ::testing::internal::CaptureStderr();
        error->print();
        FAIL() << ::testing::internal::GetCapturedStderr();
    }
    std::unique_ptr<Model> model(manager.findModel("m"));
    ASSERT_NE(model, nullptr);
    GetParam().check(model->getSubmeshes());
}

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

const std::string fullVertex =
    "<vertex>\n"
    "  <position z=\"3\" y=\"2\" x=\"1\"/>\n"
    "  <normal x=\"0\" y=\"0\" z=\"1\"/>\n"
    "  <texcoord v=\"0.75\" u=\"0.25\"/>\n"
    "  <tangent x=\"1\" y=\"0\" z=\"0\"/>\n"
    "</vertex>\n";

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
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{1, 2, 3}));
                       EXPECT_EQ(floats(s[0]->normals.get(), 3), (F{0, 0, 1}));
                       EXPECT_EQ(floats(s[0]->texcoords.get(), 2), (F{0.25f, 0.75f}));
                       EXPECT_EQ(floats(s[0]->tangents.get(), 3), (F{1, 0, 0}));
                       EXPECT_EQ(s[0]->faceCount, 1);
                       EXPECT_EQ(ints(s[0]->indices.get(), 3), (I{0, 0, 0}));
                   }},
        Acceptance{"FacesBeforeGeometryAndOtherElementsSkipped",
                   meshWith("<submesh><faces count=\"1\"><face v1=\"2\" v2=\"1\" v3=\"0\"/></faces>"
                            "<boneassignments/>" + threeVertices + "</submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       ASSERT_EQ(s.size(), 1u);
                       EXPECT_EQ(ints(s[0]->indices.get(), 3), (I{2, 1, 0}));
                       EXPECT_EQ(floats(s[0]->positions.get(), 9), (F{0, 0, 0, 1, 0, 0, 0, 1, 0}));
                   }},
        Acceptance{"CountsReadLikePercentD",
                   meshWith("<submesh><geometry vertexcount=\" 3a\"><vertexbuffer>" + vertexAt("1", "1", "1") +
                            vertexAt("2", "2", "2") + vertexAt("3", "3", "3") + "</vertexbuffer></geometry>"
                            "<faces count=\"1 face\"><face v1=\"0\" v2=\"1x\" v3=\"two\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(s[0]->vertexCount, 3);
                       EXPECT_EQ(s[0]->faceCount, 1);
                       EXPECT_EQ(ints(s[0]->indices.get(), 3), (I{0, 1, 0}));  // "two" does not convert: 0
                   }},
        Acceptance{"RealsReadLikePercentLf",
                   meshWith("<submesh><geometry vertexcount=\"1\"><vertexbuffer><vertex>"
                            "<position x=\"1.5e2\" z=\" -0.5cm\" w=\"9\"/><texcoord u=\"abc\" v=\"1\"/>"
                            "</vertex></vertexbuffer></geometry><faces count=\"0\"/></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{150, 0, -0.5f}));  // no y: 0; w ignored
                       EXPECT_EQ(floats(s[0]->texcoords.get(), 2), (F{0, 1}));
                   }},
        Acceptance{"ComponentGivenTwiceKeepsTheLater",
                   meshWith("<submesh><geometry vertexcount=\"1\"><vertexbuffer><vertex>"
                            "<position x=\"1\"/><color r=\"1\"/><position y=\"7\"/></vertex></vertexbuffer></geometry>"
                            "<faces count=\"0\"/></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{0, 7, 0}));
                   }},
        Acceptance{"VertexStartingWithACommentIsSkipped",
                   meshWith("<submesh><geometry vertexcount=\"3\"><vertexbuffer>\n" + vertexAt("1", "1", "1") +
                            "<vertex><!-- c --><position x=\"5\" y=\"5\" z=\"5\"/></vertex>\n"
                            "<vertex><position x=\"3\" y=\"3\" z=\"3\"/><!-- c --><normal z=\"1\"/></vertex>\n"
                            "</vertexbuffer></geometry>" + oneFace + "</submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(floats(s[0]->positions.get(), 9), (F{1, 1, 1, 0, 0, 0, 3, 3, 3}));
                       EXPECT_EQ(floats(s[0]->normals.get(), 9), (F{0, 0, 0, 0, 0, 0, 0, 0, 1}));
                   }},
        Acceptance{"SecondVertexbufferIgnored",
                   meshWith("<submesh><geometry vertexcount=\"1\">"
                            "<vertexbuffer><vertex><position x=\"1\" y=\"2\" z=\"3\"/></vertex></vertexbuffer>"
                            "<vertexbuffer><vertex><texcoord u=\"0.5\" v=\"0.5\"/></vertex></vertexbuffer>"
                            "</geometry><faces count=\"1\"><face v1=\"0\" v2=\"0\" v3=\"0\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{1, 2, 3}));
                       EXPECT_EQ(floats(s[0]->texcoords.get(), 2), (F{0, 0}));
                   }},
        Acceptance{"TwoSubmeshesInFileOrder",
                   meshWith(triangle + "<submesh><geometry vertexcount=\"1\"><vertexbuffer>" + vertexAt("9", "9", "9") +
                            "</vertexbuffer></geometry><faces count=\"2\"><f v1=\"0\" v2=\"0\" v3=\"0\"/>"
                            "<f/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       ASSERT_EQ(s.size(), 2u);
                       EXPECT_EQ(s[0]->vertexCount, 3);
                       EXPECT_EQ(s[1]->vertexCount, 1);
                       EXPECT_EQ(floats(s[1]->positions.get(), 3), (F{9, 9, 9}));
                       EXPECT_EQ(s[1]->faceCount, 2);
                       EXPECT_NE(s[0]->positions.get(), s[1]->positions.get());
                   }},
        Acceptance{"ZeroCounts",
                   meshWith("<submesh><geometry vertexcount=\"0\"><vertexbuffer/></geometry><faces count=\"0\"/></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(s[0]->vertexCount, 0);
                       EXPECT_EQ(s[0]->faceCount, 0);
                       EXPECT_NE(s[0]->positions, nullptr);
                       EXPECT_NE(s[0]->indices, nullptr);
                   }},
        // Files that supply fewer entries than they declare: the rest reads as zero, nothing past the nodes.
        Acceptance{"FewerVerticesAndFacesThanDeclared",
                   meshWith("<submesh><geometry vertexcount=\"4\"><vertexbuffer>" + vertexAt("1", "2", "3") +
                            "<vertex/></vertexbuffer></geometry>"
                            "<faces count=\"3\"><face v1=\"1\" v2=\"2\" v3=\"3\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(floats(s[0]->positions.get(), 12), (F{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
                       EXPECT_EQ(ints(s[0]->indices.get(), 9), (I{1, 2, 3, 0, 0, 0, 0, 0, 0}));
                   }},
        Acceptance{"FacesStartingWithACommentSupplyNone",
                   meshWith("<submesh>" + threeVertices +
                            "<faces count=\"1\"><!-- c --><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(ints(s[0]->indices.get(), 3), (I{0, 0, 0}));
                   }},
        Acceptance{"ExtraVerticesAndFacesIgnored",
                   meshWith("<submesh><geometry vertexcount=\"1\"><vertexbuffer>" + vertexAt("1", "1", "1") +
                            vertexAt("2", "2", "2") + "</vertexbuffer></geometry>"
                            "<faces count=\"1\"><face v1=\"0\" v2=\"0\" v3=\"0\"/><face v1=\"5\"/></faces></submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(s[0]->vertexCount, 1);
                       EXPECT_EQ(s[0]->faceCount, 1);
                   }},
        // Elements the reader skips may nest, up to 1000 levels counted from <mesh>.
        Acceptance{"NestedToTheLimit", triangleNestedTo(1000),
                   [](const std::vector<Submesh*>& s) {
                       ASSERT_EQ(s.size(), 1u);
                       EXPECT_EQ(s[0]->vertexCount, 3);
                       EXPECT_EQ(s[0]->faceCount, 1);
                   }},
        Acceptance{"LaterGeometryReplacesEarlier",
                   meshWith("<submesh><geometry vertexcount=\"1\"><vertexbuffer>" + vertexAt("1", "1", "1") +
                            "</vertexbuffer></geometry>" + threeVertices + oneFace + "</submesh>"),
                   [](const std::vector<Submesh*>& s) {
                       EXPECT_EQ(s[0]->vertexCount, 3);
                       EXPECT_EQ(floats(s[0]->positions.get(), 3), (F{0, 0, 0}));
                   }}),
    [](const ::testing::TestParamInfo<Acceptance>& info) { return std::string(info.param.name); });

TEST(MeshReader, LoadingANameTwiceKeepsTheFirstModel)
{
    Modelsmanager manager;
    ASSERT_EQ(load(manager, meshWith(triangle)), nullptr);
    Model* first = manager.findModel("m");
    ASSERT_EQ(load(manager, meshWith(triangle + triangle)), nullptr);
    EXPECT_EQ(manager.findModel("m"), first);
    EXPECT_EQ(first->getSubmeshes().size(), 1u);
    delete first;
}

TEST(MeshReader, FailureLeavesEarlierEntriesAlone)
{
    Modelsmanager manager;
    writeFile("good.mesh.xml", meshWith(triangle));
    manager.loadModel("good", "good.mesh.xml");
    ASSERT_NE(load(manager, meshWith("<submesh/>")), nullptr);
    EXPECT_EQ(manager.models.size(), 1u);
    EXPECT_EQ(manager.findModel("m"), nullptr);
    delete manager.findModel("good");
}

}  // namespace
