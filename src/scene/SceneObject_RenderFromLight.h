// SceneObject_RenderFromLight: draws its subtree as seen from the light, for the shadow map.
// Sits inside the float render target "fbo_light_color"; gives its children RenderPass 2,
// front-face culling and the light's camera matrices, and hands the viewer's camera back afterwards.
#pragma once

#include "scene/SceneObject.h"

class SceneObject_RenderFromLight : public SceneObject {
public:
    SceneObject_RenderFromLight();

    // Clears the target's colour to (1, 0, 0, 0), culls front faces, switches to the light view, pass 2.
    void preRender() override;
    // Gives the camera its own matrices back and culls back faces again.
    void render() override;
};
