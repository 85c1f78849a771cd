// Sky sphere node in a real GL context: the uploaded band-by-band sphere, the camera position
// handed over as "Camera_InverseTranslationMatrix", and the textured sphere drawn into a target.
#include "objects/ObjectsGLFixture.h"

#include "objects/SceneObject_Skysphere.h"

#include <algorithm>
#include <cmath>

using namespace objects_test;

class SceneObject_SkysphereGLTest : public ObjectsGLTest {};

TEST_F(SceneObject_SkysphereGLTest, UploadsTheSphereBandAfterBand)
{
    SceneObject_Skysphere sky;
    EXPECT_EQ(sky.indexCount, 2296);

    struct BufferCase {
        const char* buffer;
        GLuint name;
        GLint size;
    };
    const BufferCase buffers[] = {
        {"vertices", sky.vertexBuffer, 91840},
        {"indices", sky.indexBuffer, 9184},
    };
    for (const BufferCase& expected : buffers) {
        SCOPED_TRACE(expected.buffer);
        const BufferShape shape = bufferShape(expected.name);
        EXPECT_EQ(shape.size, expected.size);
        EXPECT_EQ(shape.usage, GL_STATIC_DRAW);
    }

    const std::vector<GLuint> indices = bufferContents<GLuint>(sky.indexBuffer);
    ASSERT_EQ(indices.size(), 2296u);
    for (GLuint i = 0; i < indices.size(); ++i)
        EXPECT_EQ(indices[i], i);

    // Five doubles per vertex: x, y, z, u, v. Each band emits ring i, then ring i - 1, per column.
    const std::vector<double> vertices = bufferContents<double>(sky.vertexBuffer);
    ASSERT_EQ(vertices.size(), 2296u * 5);
    auto vertex = [&](int index) { return &vertices[5 * static_cast<size_t>(index)]; };
    struct VertexCase {
        const char* what;
        int index;
        double u, v;
    };
    const VertexCase texcoords[] = {
        {"band 1, column 0, ring 1", 0, 0.0, 1.0 / 28},
        {"band 1, column 0, ring 0 (pole)", 1, 0.0, 0.0},
        {"band 1, column 1, ring 1", 2, 1.0 / 40, 1.0 / 28},
        {"band 1, column 40, ring 1", 80, 1.0, 1.0 / 28},
        {"band 28, column 40, ring 27", 2295, 1.0, 27.0 / 28},
        {"band 28, column 40, ring 28 (pole)", 2294, 1.0, 1.0},
    };
    for (const VertexCase& expected : texcoords) {
        SCOPED_TRACE(expected.what);
        EXPECT_DOUBLE_EQ(vertex(expected.index)[3], expected.u);
        EXPECT_DOUBLE_EQ(vertex(expected.index)[4], expected.v);
    }

    EXPECT_NEAR(vertex(0)[2], 0.99371, 1e-5);
    // Ring 0 is the pole at z = +1 (up to the truncated pi), ring 28 the pole at z = -1.
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(vertex(1)[c], (c == 2 ? 1.0 : 0.0), 3e-8) << "component " << c;
        EXPECT_NEAR(vertex(2294)[c], (c == 2 ? -1.0 : 0.0), 3e-8) << "component " << c;
    }
    // Column 1 lies exactly on longitude 0.
    EXPECT_EQ(vertex(2)[1], 0.0);
    EXPECT_GT(vertex(2)[0], 0.0);
    // Column 40 closes the ring onto column 0.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(vertex(80)[c], vertex(0)[c], 1e-7) << "component " << c;

    const std::vector<std::string> log = logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "DEBUG SceneObject_SkySphere created"), log.end());
}

// The translation column follows the camera from draw to draw; the vertex data does not change.
TEST_F(SceneObject_SkysphereGLTest, InverseTranslationMatrixFollowsTheCamera)
{
    SceneObject_Skysphere sky;
    const std::vector<double> verticesBefore = bufferContents<double>(sky.vertexBuffer);
    Target target;
    target.bindAndClear();
    const GLuint program = programNamed("skysphere");
    const GLint location = glGetUniformLocation(program, "Camera_InverseTranslationMatrix");
    ASSERT_NE(location, -1);

    const Vector3 positions[] = {{0.0f, 5.0f, 10.0f}, {-12.5f, 3.25f, 40.0f}, {50.0f, 1.0f, -50.0f}};
    for (const Vector3& position : positions) {
        SCOPED_TRACE(testing::Message() << position.x << ", " << position.y << ", " << position.z);
        Camera::instance().position = position;

        sky.traverse(Matrix4(), MainPass);

        float uploaded[16];
        glGetUniformfv(program, location, uploaded);
        Matrix4 expected;
        expected(0, 3) = position.x;
        expected(1, 3) = position.y;
        expected(2, 3) = position.z;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(uploaded[i], expected[i]) << "element " << i;
    }
    EXPECT_EQ(bufferContents<double>(sky.vertexBuffer), verticesBefore);
}

struct SkyPixelCase {
    const char* name;
    float cameraX;
    int coveredX;   // a pixel column inside the disc
    int uncoveredX; // a pixel column outside it
};

// Test listings show the row's name.
void PrintTo(const SkyPixelCase& row, std::ostream* out) { *out << row.name; }

class SkyPixelsGLTest : public ObjectsGLTest, public ::testing::WithParamInterface<SkyPixelCase> {};

// The test program draws the sphere as a disc of radius 1/4 of the target, shifted by 1/100 of
// the camera position it receives: the textured sky appears where the camera puts it.
TEST_P(SkyPixelsGLTest, DrawsTheTexturedSphereWhereTheCameraPutsIt)
{
    const SkyPixelCase& row = GetParam();
    SceneObject_Skysphere sky;
    Target target;
    target.bindAndClear();
    Camera::instance().position = Vector3(row.cameraX, 0.0f, 0.0f);

    sky.traverse(Matrix4(), MainPass);

    EXPECT_EQ(target.pixel(row.coveredX, targetSize / 2), signatures().at("skysphere"));
    EXPECT_EQ(target.pixel(row.uncoveredX, targetSize / 2), (Colour{0, 0, 0, 0}));
    EXPECT_EQ(target.pixel(0, 0), (Colour{0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cameras, SkyPixelsGLTest,
                         ::testing::Values(SkyPixelCase{"AtOrigin", 0.0f, 32, 60},
                                           SkyPixelCase{"MovedAlongX", 50.0f, 56, 20}),
                         [](const ::testing::TestParamInfo<SkyPixelCase>& info) { return info.param.name; });
