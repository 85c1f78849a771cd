// SceneObject_RenderFromLight: the shadow pass. Inside the float target "fbo_light_color" it draws
// its subtree from the light, with front faces culled, in RenderPass 2.
// Leaves behind: the clear colour (0, 0, 0, 0) and back-face culling.
#include "scene/SceneObject_RenderFromLight.h"

#include "camera/Camera.h"

#include <GL/glew.h>

SceneObject_RenderFromLight::SceneObject_RenderFromLight() = default;

void SceneObject_RenderFromLight::preRender()
{
    // The shadow map's background is (1, 0, 0, 0); depth keeps the 1.0 the enclosing target cleared to.
    glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    // Only back faces go into the map, which keeps lit surfaces from shadowing themselves.
    glCullFace(GL_FRONT);
    Camera::instance().beginLightView();
    renderPass = LightViewPass;
}

void SceneObject_RenderFromLight::render()
{
    // lightViewProjection stays, for the programs drawn later that look up the shadow map.
    Camera::instance().endLightView();
    glCullFace(GL_BACK);
}
