// Submesh: one part of a loaded mesh as plain arrays, owned until the plant node has uploaded them.
// Filled by the mesh reader at pipeline assembly; no frame ever touches it.
#include "mesh/Submesh.h"

#include <utility>

Submesh::Submesh(int32_t vertexCount, std::unique_ptr<float[]> positions, std::unique_ptr<float[]> normals,
                 std::unique_ptr<float[]> texcoords, std::unique_ptr<float[]> tangents, int32_t faceCount,
                 std::unique_ptr<int32_t[]> indices)
    : vertexCount(vertexCount), positions(std::move(positions)), normals(std::move(normals)),
      texcoords(std::move(texcoords)), tangents(std::move(tangents)), faceCount(faceCount),
      indices(std::move(indices))
{
}
