// The fern drawn as the instanced plants: geometry built from arching fronds with leaflets,
// and its output as an Ogre XML mesh ("models/Tovrin.mesh.xml").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovrin_tools {

// One vertex as the mesh file stores it: position, unit normal, texture coordinate and unit tangent
// (the direction of increasing u; the bitangent is cross(normal, tangent), the direction of increasing v).
struct PlantVertex {
    float position[3];
    float normal[3];
    float texcoord[2];
    float tangent[3];
};

// An indexed triangle list; triangles wind counter-clockwise seen from the side their normals face.
struct PlantMesh {
    std::vector<PlantVertex> vertices;
    std::vector<uint32_t> indices;
};

// How far the stems reach below the base, so that a plant set a little above the ground still touches it.
constexpr float kPlantRootDepth = 0.2f;

// A fern of seven fronds rising from its base at the origin (y up). Every leaf surface is
// emitted twice, once per side, so it shows from both sides with back faces culled.
PlantMesh buildFern();

// The mesh as the Ogre XML text the program's mesh reader accepts: one submesh, one vertex buffer.
std::string plantMeshXml(const PlantMesh& mesh);

} // namespace tovrin_tools
