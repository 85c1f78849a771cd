// Small inline mesh files shared by the mesh reader's table tests, and the call that loads one.
// Each test runs in its own working directory, so the files land there.
#pragma once

#include "mesh/Error.h"
#include "mesh/Modelsmanager.h"

#include "support/TestPaths.h"

#include <memory>
#include <string>

namespace mesh_test {

// The frame every mesh file of the tables shares: a mesh with the given submeshes element contents.
inline std::string meshWith(const std::string& submeshes)
{
    return "<mesh>\n<submeshes>\n" + submeshes + "</submeshes>\n</mesh>\n";
}

// A vertex with only a position.
inline std::string vertexAt(const std::string& x, const std::string& y, const std::string& z)
{
    return "<vertex><position x=\"" + x + "\" y=\"" + y + "\" z=\"" + z + "\"/></vertex>\n";
}

// A geometry of three vertices at (0,0,0), (1,0,0) and (0,1,0).
inline const std::string threeVertices = "<geometry vertexcount=\"3\"><vertexbuffer>\n" + vertexAt("0", "0", "0") +
                                         vertexAt("1", "0", "0") + vertexAt("0", "1", "0") + "</vertexbuffer></geometry>\n";
// One triangle over those three vertices.
inline const std::string oneFace = "<faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces>\n";
// A complete submesh: the three vertices and the triangle.
inline const std::string triangle = "<submesh>\n" + threeVertices + oneFace + "</submesh>\n";

// Writes xml to a file, loads it under "m", and returns what was thrown (nullptr if nothing).
inline std::unique_ptr<Error> load(Modelsmanager& manager, const std::string& xml, const std::string& file = "m.mesh.xml")
{
    tovrin_test::writeFile(file, xml);
    try {
        manager.loadModel("m", file);
    } catch (Error* error) {
        return std::unique_ptr<Error>(error);
    }
    return nullptr;
}

// A chain of elements `levels` deep, ignored by the reader when it sits inside a submesh.
inline std::string nested(int levels)
{
    std::string xml;
    for (int level = 0; level < levels; ++level)
        xml += "<n>";
    for (int level = 0; level < levels; ++level)
        xml += "</n>";
    return xml;
}

// A valid triangle submesh whose elements reach `depth` levels counted from <mesh> (depth 1).
inline std::string triangleNestedTo(int depth)
{
    return meshWith("<submesh>" + nested(depth - 3) + threeVertices + oneFace + "</submesh>\n");
}

}  // namespace mesh_test
