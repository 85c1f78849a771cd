// Terrain node in a real GL context: the uploaded strip, the eleven textures wired to their
// samplers in every pass, the 256 instances covering a target, and the GL objects it frees.
#include "objects/ObjectsGLFixture.h"

#include "objects/SceneObject_Terrain.h"

#include <algorithm>

using namespace objects_test;

class SceneObject_TerrainGLTest : public ObjectsGLTest {};

TEST_F(SceneObject_TerrainGLTest, UploadsTheStripAsDoublesAndItsIndices)
{
    SceneObject_Terrain terrain;
    EXPECT_EQ(terrain.indexCount, 512);

    struct BufferCase {
        const char* buffer;
        GLuint name;
        GLint size;
    };
    const BufferCase buffers[] = {
        {"vertices", terrain.vertexBuffer, 12288},
        {"indices", terrain.indexBuffer, 2048},
    };
    for (const BufferCase& expected : buffers) {
        SCOPED_TRACE(expected.buffer);
        const BufferShape shape = bufferShape(expected.name);
        EXPECT_EQ(shape.size, expected.size);
        EXPECT_EQ(shape.usage, GL_STATIC_DRAW);
    }

    const std::vector<double> vertices = bufferContents<double>(terrain.vertexBuffer);
    ASSERT_EQ(vertices.size(), 512u * 3);
    struct VertexCase {
        int index;
        double x, y, z;
    };
    // The ends of both columns: x = 0 and x = 1/256, z from 0 to 255/256.
    const VertexCase corners[] = {
        {0, 0.0, 0.0, 0.0},
        {255, 0.0, 0.0, 0.99609375},
        {256, 0.00390625, 0.0, 0.0},
        {511, 0.00390625, 0.0, 0.99609375},
    };
    for (const VertexCase& expected : corners) {
        SCOPED_TRACE(expected.index);
        EXPECT_EQ(vertices[3 * expected.index + 0], expected.x);
        EXPECT_EQ(vertices[3 * expected.index + 1], expected.y);
        EXPECT_EQ(vertices[3 * expected.index + 2], expected.z);
    }
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(vertices[3 * i + 1], 0.0) << "vertex " << i;

    // One strip zig-zagging across: 256, 0, 257, 1, ..., 511, 255.
    const std::vector<GLuint> indices = bufferContents<GLuint>(terrain.indexBuffer);
    ASSERT_EQ(indices.size(), 512u);
    for (GLuint row = 0; row < 256; ++row) {
        EXPECT_EQ(indices[2 * row], 256 + row) << "row " << row;
        EXPECT_EQ(indices[2 * row + 1], row) << "row " << row;
    }

    const std::vector<std::string> log = logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "DEBUG SceneObject_Terrain created"), log.end());
    EXPECT_TRUE(std::none_of(log.begin(), log.end(),
                             [](const std::string& line) { return line.rfind("ERROR", 0) == 0; }));
}

// Every pass, the shadow pass included, gets all eleven textures on the samplers of the table;
// all units are free again afterwards.
struct PassCase {
    const char* name;
    RenderPass pass;
    const char* program; // the program the terrain draws with in that pass
};

// Test listings show the row's name.
void PrintTo(const PassCase& row, std::ostream* out) { *out << row.name; }

class TerrainSamplersGLTest : public ObjectsGLTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TerrainSamplersGLTest, BindsEveryTextureToItsSampler)
{
    const RenderPass pass = GetParam().pass;
    const std::string program = GetParam().program;
    SceneObject_Terrain terrain;
    Target target;
    target.bindAndClear();

    terrain.traverse(Matrix4(), pass);

    for (const auto& input : terrainSamplers()) {
        SCOPED_TRACE(input.second);
        const GLint unit = samplerUnit(program, input.second);
        ASSERT_GE(unit, 0);
        EXPECT_EQ(textureOnUnit(unit), texture(input.first)) << "texture " << input.first;
    }
    TextureManager& textures = TextureManager::instance();
    EXPECT_EQ(textures.freeUnits.size(), static_cast<size_t>(textures.unitCount));
    for (const auto& input : terrainSamplers())
        EXPECT_EQ(textures.units.at(input.first), -1) << input.first;
}

INSTANTIATE_TEST_SUITE_P(Passes, TerrainSamplersGLTest,
                         ::testing::Values(PassCase{"Main", MainPass, "heightmap"},
                                           PassCase{"Reflection", ReflectionPass, "heightmap-reflect"},
                                           PassCase{"LightView", LightViewPass, "heightmap-simple"}),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

// 256 instances of the 1/256-wide strip cover the target completely; one instance would cover
// a single column of pixels.
TEST_F(SceneObject_TerrainGLTest, InstancesCoverTheWholeTarget)
{
    SceneObject_Terrain terrain;
    Target target;
    target.bindAndClear();

    terrain.traverse(Matrix4(), MainPass);

    const Colour red = signatures().at("heightmap");
    for (int y = 0; y < targetSize; y += 7)
        for (int x = 0; x < targetSize; x += 7)
            EXPECT_EQ(target.pixel(x, y), red) << "pixel " << x << ", " << y;
    EXPECT_EQ(target.pixel(targetSize - 1, targetSize - 1), red);
}

TEST_F(SceneObject_TerrainGLTest, DestructorDeletesItsBuffersAndVertexArray)
{
    auto terrain = std::make_unique<SceneObject_Terrain>();
    const GLuint vertexArray = terrain->vertexArray;
    const GLuint vertexBuffer = terrain->vertexBuffer;
    const GLuint indexBuffer = terrain->indexBuffer;
    ASSERT_TRUE(glIsVertexArray(vertexArray));

    terrain.reset();

    EXPECT_FALSE(glIsVertexArray(vertexArray));
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    EXPECT_FALSE(glIsBuffer(indexBuffer));
}
