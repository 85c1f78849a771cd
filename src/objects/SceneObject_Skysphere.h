// SceneObject_Skysphere: the textured sky around the viewer, drawn in the main pass and inside the
// mirrored scene. It always uses its own program "skysphere", opening the program lock if it is set,
// and hands the program the camera position as "Camera_InverseTranslationMatrix".
#pragma once

#include "scene/SceneObject.h"

#include <GL/glew.h>

class SceneObject_Skysphere : public SceneObject {
public:
    // Builds and uploads the 28-band, 40-segment unit sphere; needs a current GL context.
    SceneObject_Skysphere();

    // Draws the sphere with "skysphere" and texture "skysphere"; leaves the program stack and lock
    // as it found them and changes no depth, blending or culling state.
    void render() override;

    GLuint vertexBuffer = 0; // 2296 vertices of five doubles (x, y, z, u, v)
    GLuint indexBuffer = 0;  // 0 .. 2295: one triangle strip, band after band
    GLint indexCount = 0;    // 2296 once built
    GLuint vertexArray = 0;  // vertex array object
};
