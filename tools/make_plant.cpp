// Build-time generator of the plant mesh. Usage: make_plant <run directory>
// Writes the fern as <run directory>/models/Tovrin.mesh.xml.
#include "AssetImage.h"
#include "PlantMesh.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <run directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/models/";
    const std::string path = dir + "Tovrin.mesh.xml";
    const std::string xml = tovrin_tools::plantMeshXml(tovrin_tools::buildFern());
    std::FILE* file = tovrin_tools::ensureDirectory(dir) ? std::fopen(path.c_str(), "wb") : nullptr;
    if (file == nullptr || std::fwrite(xml.data(), 1, xml.size(), file) != xml.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "make_plant: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
