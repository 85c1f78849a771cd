// Build-time generator of the landscape and plant textures. Usage: make_textures <run directory>
// Writes the fifteen image files the program loads into <run directory>/textures/.
#include "AssetImage.h"
#include "PlantTextures.h"
#include "TerrainTextures.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace tovrin_tools;

namespace {

// Colour maps keep full chroma resolution above quality 90; data maps get a little more.
constexpr int kColorQuality = 92;
constexpr int kDataQuality = 95;

bool writeMaterial(const std::string& dir, const Material& m, const char* color, const char* normal, const char* bump)
{
    return writeJpeg(dir + color, m.color, kColorQuality) && writeJpeg(dir + normal, m.normal, kDataQuality)
        && writeJpeg(dir + bump, greyImage(m.bump), kDataQuality);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <run directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/textures/";
    if (!ensureDirectory(dir)) {
        std::fprintf(stderr, "make_textures: cannot create %s\n", dir.c_str());
        return 1;
    }

    // Each job writes its own files, so the results do not depend on which thread runs it. Two
    // threads take the jobs in turn, longest first.
    const std::vector<std::function<bool()>> jobs = {
        [&] { return writeMaterial(dir, makeStone(1024), "stone09.jpg", "stone09n.jpg", "stone09b.jpg"); },
        [&] { return writeMaterial(dir, makeGrass(1024), "terrain_gras.jpg", "terrain_gras_normal.jpg", "terrain_gras_bump.jpg"); },
        [&] { return writeMaterial(dir, makeSand(1024), "terrain_sand.jpg", "terrain_sand_normal.jpg", "terrain_sand_bump.jpg"); },
        [&] { return writeJpeg(dir + "skysphere2.jpg", makeSky(1024), kColorQuality); },
        [&] { return writePngBytes(dir + "level1.png", 512, 512, makeHeightMap(512)); },
        [&] { return writeJpeg(dir + "waterBump2.JPG", makeWaterWaves(512), kDataQuality); },
        [&] { return writeMaterial(dir, makeFernLeaf(512), "Tovrin.color.jpg", "Tovrin.normal.jpg", "Tovrin.bump.jpg"); },
    };
    std::vector<char> ok(jobs.size(), 0);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++)
            ok[i] = jobs[i]() ? 1 : 0;
    };
    std::thread second(worker);
    worker();
    second.join();

    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!ok[i]) {
            std::fprintf(stderr, "make_textures: writing into %s failed\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
