// libFuzzer target for the Ogre XML mesh reader (built with clang, ASan and UBSan; see CMakeLists.txt).
// Each input is written to a file and read through Modelsmanager::loadModel, the path the plant node
// takes; a Model that is accepted must keep every face index inside its own vertices.
#include "mesh/Error.h"
#include "mesh/Model.h"
#include "mesh/Modelsmanager.h"
#include "mesh/Submesh.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string inputPath;

void removeInputFile()
{
    std::remove(inputPath.c_str());
}

// The invariants the plant node relies on when it uploads the first submesh.
void checkModel(const Model& model)
{
    if (model.submeshes.empty()) {
        std::abort();
    }
    for (const Submesh* submesh : model.getSubmeshes()) {
        if (submesh->vertexCount < 0 || submesh->vertexCount > Modelsmanager::maxCount ||
            submesh->faceCount < 0 || submesh->faceCount > Modelsmanager::maxCount) {
            std::abort();
        }
        for (int64_t k = 0; k < 3 * int64_t(submesh->faceCount); ++k) {
            if (submesh->indices[k] < 0 || submesh->indices[k] >= submesh->vertexCount) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrin-mesh-fuzz-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        std::perror("mesh reader fuzzer: cannot create its input file");
        std::exit(2);
    }
    close(fd);
    inputPath = pattern;
    std::atexit(removeInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }

    Modelsmanager manager;
    try {
        manager.loadModel("fuzz", inputPath);
    } catch (Error* error) {
        if (manager.findModel("fuzz") != nullptr) {
            std::abort();  // a refused file must leave nothing registered
        }
        delete error;
        return 0;
    }
    Model* model = manager.findModel("fuzz");
    if (model == nullptr) {
        std::abort();
    }
    checkModel(*model);
    delete model;
    return 0;
}
