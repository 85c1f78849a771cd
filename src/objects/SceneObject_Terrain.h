// SceneObject_Terrain: the landscape's ground, drawn in the main, reflection and shadow passes.
// One flat strip of 2 x 256 vertices repeated as 256 instances in a single draw; relief, detail
// materials and shadows come from the pass's program, the height map and ten more textures.
#pragma once

#include "scene/SceneObject.h"

#include <GL/glew.h>

class SceneObject_Terrain : public SceneObject {
public:
    // Builds and uploads the strip; needs a current GL context.
    SceneObject_Terrain();
    // Deletes the index buffer, the vertex buffer and then the vertex array object.
    ~SceneObject_Terrain() override;

    // Draws the 256 strips with "heightmap" (pass 0), "heightmap-simple" (pass 2) or, under the
    // water's program lock, "heightmap-reflect"; leaves the program stack and lock as it found them.
    void render() override;

    GLuint vertexArray = 0;  // vertex array object
    GLuint vertexBuffer = 0; // 512 vertices of three doubles (x, y, z)
    GLuint indexBuffer = 0;  // 512 unsigned ints: one triangle strip
    GLint indexCount = 0;    // 512 once built
};
