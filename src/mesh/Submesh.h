// Submesh: one part of a loaded mesh as plain arrays (positions, normals, texture coordinates,
// tangents, triangle indices). Built by the mesh reader, copied to the GPU by the plant node.
#pragma once

#include <cstdint>
#include <memory>

class Submesh {
public:
    // Number of vertices; the vertex arrays hold this many entries.
    int32_t vertexCount;
    // x, y, z of vertex i at 3i, 3i+1, 3i+2.
    std::unique_ptr<float[]> positions;
    // Same layout as positions.
    std::unique_ptr<float[]> normals;
    // u, v of vertex i at 2i, 2i+1.
    std::unique_ptr<float[]> texcoords;
    // Same layout as positions.
    std::unique_ptr<float[]> tangents;
    // Number of triangles; indices holds three vertex indices per triangle.
    int32_t faceCount;
    // v1, v2, v3 of triangle j at 3j, 3j+1, 3j+2; each in 0 .. vertexCount-1.
    std::unique_ptr<int32_t[]> indices;

    // Takes ownership of the five arrays, sized as the counts say.
    Submesh(int32_t vertexCount, std::unique_ptr<float[]> positions, std::unique_ptr<float[]> normals,
            std::unique_ptr<float[]> texcoords, std::unique_ptr<float[]> tangents, int32_t faceCount,
            std::unique_ptr<int32_t[]> indices);
    // Frees the five arrays.
    virtual ~Submesh() = default;

    Submesh(const Submesh&) = delete;
    Submesh& operator=(const Submesh&) = delete;
};
