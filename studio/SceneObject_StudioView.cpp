// SceneObject_StudioView: every target is drawn every frame (the final pass included), so any
// target can be shown at any flight time and the timings stay those of the whole frame.
#include "SceneObject_StudioView.h"

#include <GL/glew.h>

SceneObject_StudioView::SceneObject_StudioView(SceneObject* wrapped, StudioPanels* drawnPanels)
    : root(wrapped), panels(drawnPanels)
{
}

void SceneObject_StudioView::traverse(Matrix4 parentWorld, RenderPass pass)
{
    root->traverse(parentWorld, pass);
    if (shownPass != 0 && shownPass < passTargets.size()) {
        // The window's viewport is the picture's place in it.
        GLint area[4];
        glGetIntegerv(GL_VIEWPORT, area);
        passView.draw(passTargets[shownPass], Viewport{area[0], area[1], area[2], area[3]});
    }
    if (panels != nullptr && panelsShown)
        panels->draw(panelState);
}
