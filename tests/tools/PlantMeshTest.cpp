// The fern mesh: indices in range, a triangle budget fit for 252 instances, unit and orthogonal
// normal/tangent frames, windings that agree with the normals (back faces are culled), both sides
// of every leaf, the base at the origin, and the XML read back through the mesh reader.
#include "PlantMesh.h"

#include "mesh/Error.h"
#include "mesh/Modelsmanager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace tovrin_tools;

namespace {

// A free-standing vector for face normals; the vertex fields stay plain float arrays, which sub,
// dot and length read through pointers.
struct V3 {
    float x, y, z;
};
V3 sub(const float* a, const float* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(V3 a, const float* b) { return a.x * b[0] + a.y * b[1] + a.z * b[2]; }
float length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

} // namespace

TEST(PlantMesh, IndicesStayInRangeWithinTheTriangleBudget)
{
    const PlantMesh mesh = buildFern();
    // Every later test reads indices three at a time, so a count that is not a multiple of three
    // would shift every following triangle.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    const size_t triangles = mesh.indices.size() / 3;
    EXPECT_GE(triangles, 1000u);
    EXPECT_LE(triangles, 3000u);
    for (uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size());
}

// Besides the frame checks, every texture coordinate must lie within [0, 1] on both axes.
TEST(PlantMesh, NormalsAndTangentsAreUnitAndOrthogonal)
{
    for (const PlantVertex& v : buildFern().vertices) {
        ASSERT_NEAR(length(v.normal), 1.0f, 1e-4f);
        ASSERT_NEAR(length(v.tangent), 1.0f, 1e-4f);
        ASSERT_NEAR(v.normal[0] * v.tangent[0] + v.normal[1] * v.tangent[1] + v.normal[2] * v.tangent[2], 0.0f, 1e-4f);
        ASSERT_GE(v.texcoord[0], 0.0f);
        ASSERT_LE(v.texcoord[0], 1.0f);
        ASSERT_GE(v.texcoord[1], 0.0f);
        ASSERT_LE(v.texcoord[1], 1.0f);
    }
}

TEST(PlantMesh, TrianglesWindCounterClockwiseAroundTheirNormals)
{
    const PlantMesh mesh = buildFern();
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const PlantVertex& a = mesh.vertices[mesh.indices[t]];
        const PlantVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const PlantVertex& c = mesh.vertices[mesh.indices[t + 2]];
        // The cross product of the two edges from a points to the side from which a, b, c run
        // counter-clockwise: a at the origin, b at (1,0,0) and c at (0,1,0) give (0,0,1).
        const V3 face = cross(sub(b.position, a.position), sub(c.position, a.position));
        // Summing over the three vertex normals lets one corner's normal lean away as long as the
        // triangle as a whole agrees; in the example above, normals of (0,0,1) give a sum of 3.
        ASSERT_GT(dot(face, a.normal) + dot(face, b.normal) + dot(face, c.normal), 0.0f) << "triangle " << t / 3;
    }
}

TEST(PlantMesh, EveryTriangleHasABackFace)
{
    // Key a triangle by its corner positions (rounded) and its winding direction.
    const PlantMesh mesh = buildFern();
    auto corner = [&](uint32_t i) {
        const float* p = mesh.vertices[i].position;
        // Positions are scaled by 1e5 and rounded, so corners that differ only by float noise
        // compare equal: 0.123456 becomes 12346.
        return std::make_tuple(std::lround(p[0] * 1e5), std::lround(p[1] * 1e5), std::lround(p[2] * 1e5));
    };
    std::map<std::tuple<decltype(corner(0)), decltype(corner(0)), decltype(corner(0))>, int> windings;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        auto a = corner(mesh.indices[t]), b = corner(mesh.indices[t + 1]), c = corner(mesh.indices[t + 2]);
        // Rotate so the smallest corner comes first; the two sides then differ only in the order of b and c.
        while (!(a <= b && a <= c)) {
            std::swap(a, b);
            std::swap(b, c);
        }
        windings[{a, b, c}] += 1;
    }
    for (const auto& [key, count] : windings) {
        const auto& [a, b, c] = key;
        // A count above one means the same side of a leaf was emitted twice.
        ASSERT_EQ(count, 1);
        ASSERT_EQ(windings.count({a, c, b}), 1u) << "a leaf seen only from one side";
    }
}

TEST(PlantMesh, StandsOnItsOrigin)
{
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const PlantVertex& v : buildFern().vertices) {
        minX = std::min(minX, v.position[0]);
        maxX = std::max(maxX, v.position[0]);
        minY = std::min(minY, v.position[1]);
        maxY = std::max(maxY, v.position[1]);
        minZ = std::min(minZ, v.position[2]);
        maxZ = std::max(maxZ, v.position[2]);
    }
    // The lowest vertex must sit exactly kPlantRootDepth below the origin, which is the point
    // placed on the ground.
    EXPECT_FLOAT_EQ(minY, -kPlantRootDepth);
    EXPECT_GT(maxY, 0.2f);
    // Equal and opposite extents give a sum of zero; the 0.15 allows a slightly lopsided spread.
    EXPECT_LT(std::fabs(minX + maxX), 0.15f) << "the fern should spread evenly around its base";
    EXPECT_LT(std::fabs(minZ + maxZ), 0.15f);
}

TEST(PlantMesh, ReadsBackThroughTheMeshReader)
{
    const PlantMesh mesh = buildFern();
    // The file goes to the relative path the program loads from, so the reader sees it as it would
    // at run time.
    tovrin_test::writeFile("models/Tovrin.mesh.xml", plantMeshXml(mesh));
    Modelsmanager manager;
    try {
        manager.loadModel("fern", "models/Tovrin.mesh.xml");
    } catch (Error* error) {
        error->print();
        delete error;
        FAIL() << "the mesh reader rejected the generated file";
    }
    Model* model = manager.findModel("fern");
    ASSERT_NE(model, nullptr);
    const std::vector<Submesh*> submeshes = model->getSubmeshes();
    ASSERT_EQ(submeshes.size(), 1u);
    const Submesh& submesh = *submeshes[0];
    ASSERT_EQ(submesh.vertexCount, int32_t(mesh.vertices.size()));
    ASSERT_EQ(submesh.faceCount, int32_t(mesh.indices.size() / 3));
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const PlantVertex& v = mesh.vertices[i];
        for (int k = 0; k < 3; ++k) {
            // The reader keeps flat arrays: three floats per vertex for positions, normals and
            // tangents, and two for texture coordinates.
            ASSERT_NEAR(submesh.positions[3 * i + k], v.position[k], 1e-5f) << "vertex " << i;
            ASSERT_NEAR(submesh.normals[3 * i + k], v.normal[k], 1e-5f) << "vertex " << i;
            ASSERT_NEAR(submesh.tangents[3 * i + k], v.tangent[k], 1e-5f) << "vertex " << i;
        }
        ASSERT_NEAR(submesh.texcoords[2 * i], v.texcoord[0], 1e-5f);
        ASSERT_NEAR(submesh.texcoords[2 * i + 1], v.texcoord[1], 1e-5f);
    }
    for (size_t i = 0; i < mesh.indices.size(); ++i)
        ASSERT_EQ(submesh.indices[i], int32_t(mesh.indices[i]));
    delete model;
}
