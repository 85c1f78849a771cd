// libFuzzer target for the Ogre XML mesh reader (built with clang, ASan and UBSan; see CMakeLists.txt).
// Each input is written to a file and read through Modelsmanager::loadModel, the path the plant node
// takes; a Model that is accepted must keep every face index inside its own vertices. The nesting
// scan that guards TinyXML's recursion is checked against the tree TinyXML itself builds.
#include "mesh/Error.h"
#include "mesh/Model.h"
#include "mesh/Modelsmanager.h"
#include "mesh/Submesh.h"
#include "mesh/XmlNestingDepth.h"

#include <tinyxml.h>

#include "../support/FuzzCheck.h"
#include "../support/FuzzInputFile.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The invariants the plant node relies on when it uploads the first submesh.
void checkModel(const Model& model)
{
    fuzzCheck(!model.submeshes.empty());
    for (const Submesh* submesh : model.getSubmeshes()) {
        fuzzCheck(submesh->vertexCount >= 0 && submesh->vertexCount <= Modelsmanager::maxCount &&
                  submesh->faceCount >= 0 && submesh->faceCount <= Modelsmanager::maxCount);
        for (int64_t k = 0; k < 3 * int64_t(submesh->faceCount); ++k)
            fuzzCheck(submesh->indices[k] >= 0 && submesh->indices[k] < submesh->vertexCount);
    }
}

// The deepest element nesting of a parsed tree, walked without recursion.
int treeDepth(const TiXmlNode* root)
{
    int deepest = 0;
    int depth = 0;
    const TiXmlNode* node = root->FirstChild();
    while (node != nullptr) {
        if (node->ToElement() != nullptr && depth + 1 > deepest)
            deepest = depth + 1;
        if (node->FirstChild() != nullptr) {
            ++depth;
            node = node->FirstChild();
            continue;
        }
        while (node != root && node->NextSibling() == nullptr) {
            node = node->Parent();
            --depth;
        }
        node = node == root ? nullptr : node->NextSibling();
    }
    return deepest;
}

// The scan must never see less nesting than TinyXML builds (or a deep file would reach its
// recursion), and exactly as much in a document TinyXML accepts (or a good file would be refused).
void checkNestingScan(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    text.append(4, '\0');
    const int scanned = xmlNestingDepth(text.c_str(), Modelsmanager::maxNestingDepth);
    if (scanned > Modelsmanager::maxNestingDepth)
        return;  // too deep to hand to TinyXML here as well
    TiXmlDocument document;
    document.Parse(text.c_str());
    const int built = treeDepth(&document);
    fuzzCheck(built <= scanned && (document.Error() || built == scanned));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    createFuzzInputFile("tovrin-mesh-fuzz", "mesh reader fuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkNestingScan(data, size);

    writeFuzzInput(data, size);

    Modelsmanager manager;
    try {
        manager.loadModel("fuzz", fuzzInputPath());
    } catch (Error* error) {
        fuzzCheck(manager.findModel("fuzz") == nullptr);  // a refused file leaves nothing registered
        delete error;
        return 0;
    }
    Model* model = manager.findModel("fuzz");
    fuzzCheck(model != nullptr);
    checkModel(*model);
    delete model;
    return 0;
}
