// Modelsmanager: the Ogre XML mesh reader. Walks the TinyXML document tree of one mesh file
// into a Model at pipeline assembly (for the plant node); every problem raises an Error*.
#include "mesh/Modelsmanager.h"

#include "mesh/Error.h"
#include "mesh/XmlNestingDepth.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace {

// One submesh while it is read: the counts and the arrays that no Submesh owns yet.
struct PendingSubmesh {
    bool hasGeometry = false;
    bool hasFaces = false;
    int32_t vertexCount = 0;
    std::unique_ptr<float[]> positions, normals, texcoords, tangents;
    int32_t faceCount = 0;
    std::unique_ptr<int32_t[]> indices;
};

// The partial Model and pending arrays are owned by unique_ptrs, so unwinding frees each once.
[[noreturn]] void fail(const char* message)
{
    throw new MeshParsingError(message);
}

// Zero bytes after the document text: a UTF-8 lead byte makes TinyXML step over up to three
// more bytes without looking at them, and these keep every such step inside the buffer.
constexpr size_t textPadding = 4;

// The file's text as TinyXML's own loader hands it to the parser (CR LF and a lone CR become LF,
// the text ends at the first zero byte), followed by the padding; false when the path is not a
// regular file (a directory opens, but has no text) or reading it fails.
bool readDocumentText(const std::string& fileName, std::string& text)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return false;
    FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::string bytes;
    char chunk[65536];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, count);
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed)
        return false;

    text.clear();
    text.reserve(bytes.size() + textPadding);
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
        } else {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
    }
    text.append(textPadding, '\0');
    return true;
}

// A count is the element's first attribute, under the given name, read like "%d".
// Negative counts and counts above maxCount cannot be allocated sensibly and are refused. Every
// vertex and every face is a node of its own, at least one byte of the file, so all the counts of
// a file together fit into its size (countBudget, what is left of it); a larger count is refused
// before its arrays are allocated, and memory follows the size of the file.
int32_t readCount(const TiXmlElement* element, const char* name, const char* unreadable,
                  const char* outOfRange, const char* beyondFile, size_t& countBudget)
{
    const TiXmlAttribute* first = element->FirstAttribute();
    int value = 0;
    if (first == nullptr || std::strcmp(first->Name(), name) != 0 ||
        first->QueryIntValue(&value) != TIXML_SUCCESS) {
        fail(unreadable);
    }
    if (value < 0 || value > Modelsmanager::maxCount) {
        fail(outOfRange);
    }
    if (size_t(value) > countBudget) {
        fail(beyondFile);
    }
    countBudget -= size_t(value);
    return value;
}

// Stores the named real-valued attributes (x, y, z or u, v) into target; a missing or
// unreadable one stays 0, later duplicates win, any other attribute is ignored.
template <int N>
void readComponents(const TiXmlElement* element, const char* const (&names)[N], float* target)
{
    double values[N] = {};
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        for (int k = 0; k < N; ++k) {
            double value = 0.0;
            if (std::strcmp(attribute->Name(), names[k]) == 0 &&
                attribute->QueryDoubleValue(&value) == TIXML_SUCCESS) {
                values[k] = value;
            }
        }
    }
    for (int k = 0; k < N; ++k) {
        target[k] = static_cast<float>(values[k]);
    }
}

const char* const xyz[] = {"x", "y", "z"};
const char* const uv[] = {"u", "v"};
const char* const v123[] = {"v1", "v2", "v3"};

// <geometry vertexcount="n"><vertexbuffer> one child node per vertex </vertexbuffer></geometry>.
// Only the first vertexbuffer is read; entries the file does not supply stay zero.
void readGeometry(const TiXmlElement* geometry, PendingSubmesh& pending, size_t& countBudget)
{
    const int32_t vertexCount =
        readCount(geometry, "vertexcount", "konnte Attribut 'vertexcount' nicht lesen",
                  "Attribut 'vertexcount' außerhalb von 0 bis 4194304",
                  "Attribut 'vertexcount' größer als die Datei fassen kann", countBudget);
    const TiXmlNode* bufferNode = geometry->FirstChild("vertexbuffer");
    if (bufferNode == nullptr) {
        fail("Knoten <vertexbuffer> nicht gefunden");
    }
    const TiXmlElement* buffer = bufferNode->ToElement();
    if (buffer == nullptr) {
        fail("konnte <vertexbuffer> nicht zu TiXmlElement casten");
    }

    // A second geometry element replaces the first; make_unique zero-fills.
    pending.hasGeometry = true;
    pending.vertexCount = vertexCount;
    pending.positions = std::make_unique<float[]>(3 * size_t(vertexCount));
    pending.normals = std::make_unique<float[]>(3 * size_t(vertexCount));
    pending.texcoords = std::make_unique<float[]>(2 * size_t(vertexCount));
    pending.tangents = std::make_unique<float[]>(3 * size_t(vertexCount));

    // Vertex i is the i-th child node whatever its name; stop early when the nodes run out.
    const TiXmlNode* vertex = buffer->FirstChild();
    for (int32_t i = 0; i < vertexCount && vertex != nullptr; ++i, vertex = vertex->NextSibling()) {
        const TiXmlNode* first = vertex->FirstChild();
        if (first == nullptr || first->ToElement() == nullptr) {
            continue;  // a vertex that does not start with an element is skipped whole
        }
        for (const TiXmlElement* component = first->ToElement(); component != nullptr;
             component = component->NextSiblingElement()) {
            const std::string& name = component->ValueStr();
            if (name == "position") {
                readComponents(component, xyz, &pending.positions[3 * size_t(i)]);
            } else if (name == "normal") {
                readComponents(component, xyz, &pending.normals[3 * size_t(i)]);
            } else if (name == "texcoord") {
                readComponents(component, uv, &pending.texcoords[2 * size_t(i)]);
            } else if (name == "tangent") {
                readComponents(component, xyz, &pending.tangents[3 * size_t(i)]);
            }
        }
    }
}

// <faces count="n"> one element per triangle with v1, v2, v3 </faces>.
// Faces the file does not supply stay (0, 0, 0); faces past count are ignored.
void readFaces(const TiXmlElement* faces, PendingSubmesh& pending, size_t& countBudget)
{
    const int32_t faceCount = readCount(faces, "count", "konnte Attribut 'count' nicht lesen",
                                        "Attribut 'count' außerhalb von 0 bis 4194304",
                                        "Attribut 'count' größer als die Datei fassen kann", countBudget);
    pending.hasFaces = true;
    pending.faceCount = faceCount;
    pending.indices = std::make_unique<int32_t[]>(3 * size_t(faceCount));

    const TiXmlNode* first = faces->FirstChild();
    const TiXmlElement* face = first != nullptr ? first->ToElement() : nullptr;
    for (int32_t j = 0; j < faceCount && face != nullptr; ++j, face = face->NextSiblingElement()) {
        int32_t* triangle = &pending.indices[3 * size_t(j)];
        for (const TiXmlAttribute* attribute = face->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next()) {
            for (int k = 0; k < 3; ++k) {
                int value = 0;
                if (std::strcmp(attribute->Name(), v123[k]) == 0 &&
                    attribute->QueryIntValue(&value) == TIXML_SUCCESS) {
                    triangle[k] = value;
                }
            }
        }
    }
}

// One submesh element: its geometry and faces, in either order; other elements are skipped.
std::unique_ptr<Submesh> readSubmesh(const TiXmlElement* submesh, size_t& countBudget)
{
    PendingSubmesh pending;
    for (const TiXmlNode* child = submesh->FirstChild(); child != nullptr; child = child->NextSibling()) {
        const TiXmlElement* element = child->ToElement();
        if (element == nullptr) {
            fail("konnte ChildNode von <submesh> nicht zu TiXmlElement casten");
        }
        if (element->ValueStr() == "geometry") {
            readGeometry(element, pending, countBudget);
        } else if (element->ValueStr() == "faces") {
            readFaces(element, pending, countBudget);
        }
    }
    if (!pending.hasGeometry || !pending.hasFaces) {
        fail("Mesh unvollständig");
    }
    // An index outside the vertex range would make the GPU read outside the vertex buffer.
    for (size_t k = 0; k < 3 * size_t(pending.faceCount); ++k) {
        if (pending.indices[k] < 0 || pending.indices[k] >= pending.vertexCount) {
            fail("Face-Index außerhalb von 0 bis vertexcount-1");
        }
    }
    return std::make_unique<Submesh>(pending.vertexCount, std::move(pending.positions),
                                     std::move(pending.normals), std::move(pending.texcoords),
                                     std::move(pending.tangents), pending.faceCount,
                                     std::move(pending.indices));
}

}  // namespace

void Modelsmanager::loadModel(std::string name, std::string fileName)
{
    // The whole file becomes a document tree before any element is looked at.
    std::string text;
    if (!readDocumentText(fileName, text)) {
        throw new FileNotFound(fileName);
    }
    // TinyXML parses each nesting level one call deeper; a chain of some 40,000 elements would
    // overflow the stack, so a file nested past the limit never reaches it.
    if (xmlNestingDepth(text.c_str(), maxNestingDepth) > maxNestingDepth) {
        throw new MeshParsingError("XML zu tief verschachtelt (mehr als " + std::to_string(maxNestingDepth) +
                                   " Ebenen)");
    }
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) {
        throw new FileNotFound(fileName);
    }
    if (document.RootElement() == nullptr) {
        fail("kein Root Element gefunden");
    }

    // Found by name among all child nodes, comments included, as TinyXML's FirstChild does.
    const TiXmlNode* mesh = document.FirstChild("mesh");
    if (mesh == nullptr) {
        fail("Knoten <mesh> nicht gefunden");
    }
    const TiXmlNode* submeshes = mesh->FirstChild("submeshes");
    if (submeshes == nullptr) {
        fail("Knoten <submeshes> nicht gefunden");
    }
    const TiXmlNode* firstSubmesh = submeshes->FirstChild("submesh");
    if (firstSubmesh == nullptr) {
        fail("Knoten <submesh> nicht gefunden");
    }

    // Every node after the first submesh, whatever its name, is another submesh.
    auto model = std::make_unique<Model>();
    size_t countBudget = text.size() - textPadding;
    for (const TiXmlNode* node = firstSubmesh; node != nullptr; node = node->NextSibling()) {
        const TiXmlElement* submesh = node->ToElement();
        if (submesh == nullptr) {
            fail("konnte <submesh> nicht zu TiXmlElement casten");
        }
        model->submeshes.push_back(readSubmesh(submesh, countBudget));
    }

    // A name already present keeps its Model; the new one would be unreachable, so it goes.
    if (models.emplace(std::move(name), model.get()).second) {
        model.release();
    }
}

Model* Modelsmanager::findModel(std::string name)
{
    const auto found = models.find(name);
    return found != models.end() ? found->second : nullptr;
}
