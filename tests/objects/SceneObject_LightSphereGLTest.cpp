// Light sphere node in a real GL context: the uploaded sphere with its single-precision meridian
// tangents, drawing through a depth buffer that would hide it, and the depth test left enabled.
#include "objects/ObjectsGLFixture.h"

#include "objects/SceneObject_LightSphere.h"

#include <algorithm>
#include <cmath>

using namespace objects_test;

class SceneObject_LightSphereGLTest : public ObjectsGLTest {};

TEST_F(SceneObject_LightSphereGLTest, UploadsTheSphereWithMeridianTangents)
{
    SceneObject_LightSphere sphere;
    EXPECT_EQ(sphere.indexCount, 1200);

    struct BufferCase {
        const char* buffer;
        GLuint name;
        GLint size;
    };
    const BufferCase buffers[] = {
        {"vertices", sphere.vertexBuffer, 76800},
        {"indices", sphere.indexBuffer, 4800},
    };
    for (const BufferCase& expected : buffers) {
        SCOPED_TRACE(expected.buffer);
        const BufferShape shape = bufferShape(expected.name);
        EXPECT_EQ(shape.size, expected.size);
        EXPECT_EQ(shape.usage, GL_STATIC_DRAW);
    }

    const std::vector<GLuint> indices = bufferContents<GLuint>(sphere.indexBuffer);
    ASSERT_EQ(indices.size(), 1200u);
    for (GLuint i = 0; i < indices.size(); ++i)
        EXPECT_EQ(indices[i], i);

    // Eight doubles per vertex: position, tangent, u, v. Each band emits ring L - 1, then ring L.
    const std::vector<double> vertices = bufferContents<double>(sphere.vertexBuffer);
    ASSERT_EQ(vertices.size(), 1200u * 8);
    struct VertexCase {
        const char* what;
        int index;
        double position[3];
        double tangent[3];
        double u, v;
        double tolerance;
    };
    // Vertex 553 is the first emission of ring 12 (band 12, column 1): on the equator at longitude 0.
    const VertexCase cases[] = {
        {"ring 0, column 0 (pole)", 0, {0.0, 0.0, 1.0}, {0.965926, -0.258819, 0.0}, 0.0, 0.0, 1e-5},
        {"ring 1, column 0", 1, {0.126079, -0.033783, 0.991445}, {0.957662, -0.256605, -0.130526}, 0.0, 1.0 / 24, 1e-5},
        {"ring 0, column 1 (pole)", 2, {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, 1.0 / 24, 0.0, 1e-6},
        {"ring 12, column 1 (equator)", 553, {1.0, 0.0, 0.0}, {0.0, 0.0, -1.0}, 1.0 / 24, 0.5, 1e-6},
    };
    for (const VertexCase& expected : cases) {
        SCOPED_TRACE(expected.what);
        const double* vertex = &vertices[8 * static_cast<size_t>(expected.index)];
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(vertex[c], expected.position[c], expected.tolerance) << "position " << c;
            EXPECT_NEAR(vertex[3 + c], expected.tangent[c], expected.tolerance) << "tangent " << c;
        }
        EXPECT_DOUBLE_EQ(vertex[6], expected.u);
        EXPECT_DOUBLE_EQ(vertex[7], expected.v);
    }
    // The poles hold to the truncated pi; longitude 0 holds exactly.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(vertices[c], (c == 2 ? 1.0 : 0.0), 3e-8) << "pole component " << c;
    EXPECT_EQ(vertices[8 * 2 + 1], 0.0);
    EXPECT_EQ(vertices[8 * 2 + 4], 0.0);
    EXPECT_LT(std::fabs(vertices[8 * 2 + 5]), 3e-8);

    // Tangents are normalised in single precision: each component is a float, of unit length.
    for (size_t i = 0; i < 1200; ++i) {
        const double* tangent = &vertices[8 * i + 3];
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(tangent[c], static_cast<double>(static_cast<float>(tangent[c])))
                << "vertex " << i << " tangent " << c;
        const double length = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
        ASSERT_NEAR(length, 1.0, 1e-6) << "vertex " << i;
    }

    const std::vector<std::string> log = logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "DEBUG SceneObject_LightSphere created"), log.end());
}

class LightSphereDepthGLTest : public ObjectsGLTest, public ::testing::WithParamInterface<bool> {};

// The depth buffer is cleared to the nearest depth, so with the depth test on nothing could pass:
// the sphere still shows, and the depth test is on afterwards whether it was on before or not.
TEST_P(LightSphereDepthGLTest, DrawsThroughTheDepthBufferAndLeavesTheDepthTestOn)
{
    const bool depthTestBefore = GetParam();
    SceneObject_LightSphere sphere;
    Target target;
    target.bindAndClear(0.0);
    glDepthFunc(GL_LESS);
    if (depthTestBefore)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);

    sphere.traverse(Matrix4(), MainPass);

    EXPECT_EQ(target.centre(), signatures().at("light-sphere"));
    EXPECT_EQ(target.pixel(2, 2), (Colour{0, 0, 0, 0}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glDisable(GL_DEPTH_TEST);
}

INSTANTIATE_TEST_SUITE_P(DepthTestBefore, LightSphereDepthGLTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Enabled" : "Disabled";
                         });
