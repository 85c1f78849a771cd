// SceneObject_LightSphere: the small always-visible sphere that marks the animated light, drawn in
// the main and light-view passes. Its program "light-sphere" places it at "Light0Position";
// it draws with the depth test off and leaves the depth test enabled.
#pragma once

#include "scene/SceneObject.h"

#include <GL/glew.h>

class SceneObject_LightSphere : public SceneObject {
public:
    // Builds and uploads the 24-band, 24-segment unit sphere; needs a current GL context.
    SceneObject_LightSphere();

    // Draws the sphere with "light-sphere" and no depth test; enables the depth test afterwards.
    void render() override;

    GLuint vertexBuffer = 0; // 1200 vertices of eight doubles (position, tangent, u, v)
    GLuint indexBuffer = 0;  // 0 .. 1199: one triangle strip, band after band
    GLint indexCount = 0;    // 1200 once built
    GLuint vertexArray = 0;  // vertex array object
};
