// The Ogre XML mesh reader's refusals: every way a file fails, with its German report, and
// files that cannot be opened or parsed (FileNotFound).
#include "mesh/Error.h"
#include "mesh/Modelsmanager.h"

#include "MeshTestFiles.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

using namespace mesh_test;

namespace {

// --- Refused files: one row per way a file fails, with the exact message. ---

struct Refusal {
    // Becomes the test's name through the generator at the end of the instantiation, so each row's
    // name must be unique and use only letters, digits and underscores.
    const char* name;
    // The whole file text that load writes to m.mesh.xml before loading it.
    std::string xml;
    // The exact message the reader must give, without the "MeshParsingError: " prefix that print
    // adds.
    std::string message;
};

// Shows the expected message in test listings instead of the case's bytes.
void PrintTo(const Refusal& row, std::ostream* out)
{
    *out << "MeshParsingError: " << row.message;
}

// Each Refusal row in the instantiation below runs the test once.
class MeshRefusal : public ::testing::TestWithParam<Refusal> {};

// A row passes only if loading throws, the throw is a MeshParsingError with exactly the row's
// message, nothing is registered as "m", and print writes that message to standard error.
TEST_P(MeshRefusal, RaisesMeshParsingErrorAndRegistersNothing)
{
    Modelsmanager manager;
    // load keeps the thrown Error* in a unique_ptr, so the error is deleted even when an ASSERT
    // below ends the test early.
    std::unique_ptr<Error> error = load(manager, GetParam().xml);
    ASSERT_NE(error, nullptr) << "the file was accepted";
    // Yields nullptr when the throw is another kind of Error, such as FileNotFound, so a wrong
    // kind fails the next assertion instead of being read as the wrong type.
    auto* parsing = dynamic_cast<MeshParsingError*>(error.get());
    ASSERT_NE(parsing, nullptr) << "not a MeshParsingError";
    EXPECT_EQ(parsing->message, GetParam().message);
    // A refused file must leave no half-read model under its name.
    EXPECT_EQ(manager.findModel("m"), nullptr);

    // The capture is set up on file descriptor 2 before print runs, so report.text() holds what
    // print wrote there.
    tovrin_test::OutputCapture report(STDERR_FILENO);
    parsing->print();
    // For example "MeshParsingError: Mesh unvollständig" and a single newline.
    EXPECT_EQ(report.text(), "MeshParsingError: " + GetParam().message + "\n");
}

// Messages shared by several rows. They are compared byte for byte with the reader's, so their
// UTF-8 spelling matters (see GermanTextsAreUtf8).
const std::string incomplete = "Mesh unvollständig";
const std::string childNotElement = "konnte ChildNode von <submesh> nicht zu TiXmlElement casten";
const std::string submeshNotElement = "konnte <submesh> nicht zu TiXmlElement casten";
const std::string vertexcountUnreadable = "konnte Attribut 'vertexcount' nicht lesen";
const std::string countUnreadable = "konnte Attribut 'count' nicht lesen";
const std::string indexOutOfRange = "Face-Index außerhalb von 0 bis vertexcount-1";
// The rows VertexcountJustAboveLimit (4194305) and VertexcountBeyondTheFile (4194304) sit on
// either side of this bound. The second is in range and is refused only by the file-size check.
const std::string vertexcountOutOfRange = "Attribut 'vertexcount' außerhalb von 0 bis 4194304";
const std::string countOutOfRange = "Attribut 'count' außerhalb von 0 bis 4194304";
const std::string vertexcountBeyondFile = "Attribut 'vertexcount' größer als die Datei fassen kann";
const std::string countBeyondFile = "Attribut 'count' größer als die Datei fassen kann";
// triangleNestedTo(1001) is one level past this bound and still a valid triangle. nested(40000) is
// far past it.
const std::string nestedTooDeep = "XML zu tief verschachtelt (mehr als 1000 Ebenen)";



// A geometry holding one vertex, with caller-given attributes. The rows show vertexcount is
// refused when it is missing, not a number, spelled in another case, or not the first attribute
// (VertexcountSecond).
std::string geometry(const std::string& attributes)
{
    return "<geometry " + attributes + "><vertexbuffer>" + vertexAt("0", "0", "0") + "</vertexbuffer></geometry>\n";
}
// Faces holding one face with all three indices 0. As with geometry, count is refused when
// missing, not a number or not the first attribute.
std::string faces(const std::string& attributes)
{
    return "<faces " + attributes + "><face v1=\"0\" v2=\"0\" v3=\"0\"/></faces>\n";
}

// In IndexFromAnotherSubmesh the second submesh has one vertex but reuses the triangle's indices
// 0, 1 and 2, so indices 1 and 2 fall outside it. MissingFaceIndexesNoVertex promises one face
// over zero vertices, and any index fails against zero. The last size row gives two submeshes of
// 150 vertices each, both with an empty vertexbuffer. It is refused for vertexcount, so the counts
// of all submeshes are weighed against the file together.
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

// Both a missing path and a directory must raise FileNotFound that carries the path exactly as
// given, and must register nothing.
TEST(MeshReader, UnopenableFileRaisesFileNotFoundWithItsName)
{
    // A directory opens like a file on Linux, but it holds no document to read.
    std::filesystem::create_directories("models/directory.mesh.xml");
    // Each const char* is copied into a std::string. SCOPED_TRACE then tags every failure in this
    // pass with the path.
    for (const std::string fileName : {"models/none.mesh.xml", "models/directory.mesh.xml"}) {
        SCOPED_TRACE(fileName);
        Modelsmanager manager;
        std::unique_ptr<Error> error;
        // loadModel throws Error by pointer. The pointer is owned by error from here on; if
        // nothing is thrown, error stays null and the cast below fails the ASSERT.
        try {
            manager.loadModel("m", fileName);
        } catch (Error* thrown) {
            error.reset(thrown);
        }
        auto* notFound = dynamic_cast<FileNotFound*>(error.get());
        ASSERT_NE(notFound, nullptr);
        EXPECT_EQ(notFound->fileName, fileName);
        EXPECT_EQ(manager.findModel("m"), nullptr);

        tovrin_test::OutputCapture report(STDERR_FILENO);
        notFound->print();
        // For example "Die Datei models/none.mesh.xml wurde nicht gefunden!" and a newline.
        EXPECT_EQ(report.text(), "Die Datei " + fileName + " wurde nicht gefunden!\n");
    }
}

// An unclosed element, an empty file and plain text fail as XML before any mesh check. They are
// reported as FileNotFound, not MeshParsingError.
TEST(MeshReader, MalformedXmlRaisesFileNotFound)
{
    for (const std::string xml : {"<mesh><submeshes></mesh>", "", "not xml at all"}) {
        Modelsmanager manager;
        // A file name of its own, so the fileName check shows the error carries the path that was
        // actually loaded.
        std::unique_ptr<Error> error = load(manager, xml, "bad.mesh.xml");
        auto* notFound = dynamic_cast<FileNotFound*>(error.get());
        ASSERT_NE(notFound, nullptr) << xml;
        EXPECT_EQ(notFound->fileName, "bad.mesh.xml");
        EXPECT_EQ(manager.findModel("m"), nullptr);
    }
}

// "Mesh unvollständig" is 18 characters, and ä takes two bytes in UTF-8, so the string is 19
// bytes. A one-byte encoding of the source would give 18, and the message comparisons above would
// not match.
TEST(MeshReader, GermanTextsAreUtf8)
{
    EXPECT_EQ(incomplete.size(), 19u);
}

}  // namespace
