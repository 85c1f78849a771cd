// SceneObject_Water: the sea, and the root of the mirrored scene drawn into "scene_reflection".
// Entering it switches to reflection mode for the children (front-face culling, clip distance 0,
// the locked "phong_shader-reflection", pass 1); leaving it draws the 200 x 200 surface with "water".
#pragma once

#include "scene/SceneObject.h"

#include <GL/glew.h>

class SceneObject_Water : public SceneObject {
public:
    // Uploads the four-vertex square; needs a current GL context.
    SceneObject_Water();

    // Enters reflection mode and hands pass 1 to the children; does nothing in the light-view pass.
    void preRender() override;
    // Leaves reflection mode (back-face culling, clip distance 0 off, lock clear) and draws the
    // surface; pops the program pushed by preRender. Does nothing in the light-view pass.
    void render() override;

    GLuint vertexBuffer = 0; // 4 positions then 4 texture coordinates, 20 floats
    GLuint vertexArray = 0;  // vertex array object
};
