// The generated files in a real GL context: every texture loads through the texture manager at
// its size, rows arrive top row first (texture coordinate v = 0 is the file's first row, which the
// terrain and the sky rely on), and the plant node builds itself from the generated mesh and textures.
#include "PlantMesh.h"
#include "TerrainTextures.h"

#include "mesh/SceneObject_OgreImport.h"
#include "resources/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/OutputCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each row holds the texture manager name, the file under the run directory's textures folder, the
// sRGB flag passed to loadTexture, and the expected level-0 size.
struct TextureFile {
    const char* name;
    const char* file;
    bool srgb;
    int width, height;
};

const TextureFile kTextures[] = {
    {"water_bump", "waterBump2.JPG", true, 512, 512},
    {"skysphere", "skysphere2.jpg", true, 2048, 1024},
    {"heightmap", "level1.png", false, 512, 512},
    {"terrain_detail1", "terrain_gras.jpg", true, 1024, 1024},
    {"terrain_detail1_normal", "terrain_gras_normal.jpg", false, 1024, 1024},
    {"terrain_detail1_bump", "terrain_gras_bump.jpg", false, 1024, 1024},
    {"terrain_detail2", "terrain_sand.jpg", true, 1024, 1024},
    {"terrain_detail2_normal", "terrain_sand_normal.jpg", false, 1024, 1024},
    {"terrain_detail2_bump", "terrain_sand_bump.jpg", false, 1024, 1024},
    {"terrain_detail3", "stone09.jpg", true, 1024, 1024},
    {"terrain_detail3_normal", "stone09n.jpg", false, 1024, 1024},
    {"terrain_detail3_bump", "stone09b.jpg", false, 1024, 1024},
    {"TovrinColor", "Tovrin.color.jpg", true, 512, 512},
    {"TovrinBump", "Tovrin.bump.jpg", false, 512, 512},
    {"TovrinNormal", "Tovrin.normal.jpg", false, 512, 512},
};

// Builds an absolute path into the run directory, where the generated assets are.
std::string generated(const std::string& relative) { return tovrin_test::runDir() + "/" + relative; }

// Level 0 of the named texture as RGBA bytes, row 0 first.
std::vector<unsigned char> readTexture(const std::string& name, int width, int height)
{
    // Four bytes per texel: 512 x 512 needs 1,048,576 bytes. The size_t cast makes the
    // multiplication happen in size_t rather than int.
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    // textures.at throws if the name was never loaded, which ends the test instead of reading
    // texture 0.
    glBindTexture(GL_TEXTURE_2D, TextureManager::instance().textures.at(name));
    // Rows are read back packed tight, matching the indexing of 4 * (row * width + x).
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL converts the stored internal format to RGBA bytes, so every texture is compared in the
    // same layout.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The GLTest base supplies the GL context that every test here draws on.
class AssetsGLTest : public tovrin_test::GLTest {};

} // namespace

TEST_F(AssetsGLTest, EveryTextureLoadsAtItsSize)
{
    for (const TextureFile& texture : kTextures) {
        // ASSERT stops at the first file that fails to load, because the size checks below need
        // its texture to exist.
        ASSERT_TRUE(TextureManager::instance().loadTexture(texture.name, generated(std::string("textures/") + texture.file),
                                                           texture.srgb))
            << texture.file;
        glBindTexture(GL_TEXTURE_2D, TextureManager::instance().textures.at(texture.name));
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, texture.width) << texture.file;
        EXPECT_EQ(height, texture.height) << texture.file;
    }
}

TEST_F(AssetsGLTest, HeightMapArrivesTexelForTexelTopRowFirst)
{
    // The file is loaded without sRGB, so the bytes read back are the ones written.
    ASSERT_TRUE(TextureManager::instance().loadTexture("heightmap", generated("textures/level1.png"), false));
    const std::vector<unsigned char> texels = readTexture("heightmap", 512, 512);
    // The generated map has 3 bytes per texel against GL's 4. Texel i = 513, which is x 1 of row
    // 1, compares readback bytes 2052 to 2054 with generated bytes 1539 to 1541. Equality from row
    // 0 on shows that the file's first row is texture row 0.
    const std::vector<unsigned char> expected = tovrin_tools::makeHeightMap(512);
    for (size_t i = 0; i < size_t(512) * 512; ++i) {
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(texels[4 * i + c], expected[3 * i + c]) << "texel " << i % 512 << ", row " << i / 512;
    }
}

TEST_F(AssetsGLTest, SkyArrivesWithTheZenithInRowZero)
{
    // The texture is registered as "sky", not "skysphere", and is loaded without sRGB so its bytes
    // compare directly with the generated values.
    ASSERT_TRUE(TextureManager::instance().loadTexture("sky", generated("textures/skysphere2.jpg"), false));
    const std::vector<unsigned char> texels = readTexture("sky", 2048, 1024);
    // The generated image is read at x from 0 to 2047 and rows from 0 to 1023, the size of the
    // loaded file. Its channels are scaled by 255 to compare with bytes.
    const tovrin_tools::Image sky = tovrin_tools::makeSky(1024);
    // Compare row averages: JPEG changes single texels a little, not a whole row.
    for (int row : {0, 200, 511, 700, 1023}) {
        double gl[3] = {0, 0, 0}, made[3] = {0, 0, 0};
        for (int x = 0; x < 2048; ++x) {
            const unsigned char* t = &texels[(size_t(row) * 2048 + x) * 4];
            const tovrin_tools::Rgb& m = sky.at(x, row);
            gl[0] += t[0], gl[1] += t[1], gl[2] += t[2];
            made[0] += m.r * 255.0, made[1] += m.g * 255.0, made[2] += m.b * 255.0;
        }
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(gl[c] / 2048.0, made[c] / 2048.0, 2.0) << "row " << row << " channel " << c;
    }
}

TEST_F(AssetsGLTest, PlantNodeBuildsFromTheGeneratedMeshAndTextures)
{
    // The mesh and its three textures are copied to the same relative paths in the working
    // directory, and the node is built from them there.
    for (const char* file : {"models/Tovrin.mesh.xml", "textures/Tovrin.color.jpg", "textures/Tovrin.bump.jpg",
                             "textures/Tovrin.normal.jpg"})
        tovrin_test::copyFile(generated(file), file);
    // Everything the constructor writes to stderr is captured; a report containing "FEHLER" fails
    // the test.
    tovrin_test::OutputCapture report(STDERR_FILENO);
    SceneObject_OgreImport plant;
    const std::string errors = report.text();
    EXPECT_EQ(errors.find("FEHLER"), std::string::npos) << errors;

    EXPECT_TRUE(plant.hasColorTexture);
    EXPECT_TRUE(plant.hasBumpTexture);
    EXPECT_TRUE(plant.hasNormalTexture);
    const tovrin_tools::PlantMesh mesh = tovrin_tools::buildFern();
    // The node must upload exactly the index count of the generated fern.
    EXPECT_EQ(plant.indexCount, GLint(mesh.indices.size()));
    glBindBuffer(GL_ARRAY_BUFFER, plant.vertexBuffer);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    // The buffer must hold 44 bytes per vertex, so 100 vertices would give 4400 bytes.
    EXPECT_EQ(bytes, GLint(mesh.vertices.size() * 44));
}
