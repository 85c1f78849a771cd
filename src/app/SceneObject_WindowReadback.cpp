// SceneObject_WindowReadback: the real tree, then (on request) the window's back buffer into memory.
#include "app/SceneObject_WindowReadback.h"

#include "app/WindowImage.h"

SceneObject_WindowReadback::SceneObject_WindowReadback(SceneObject* root, int width, int height)
    : root(root), width(width), height(height)
{
}

void SceneObject_WindowReadback::traverse(Matrix4 parentWorld, RenderPass pass)
{
    root->traverse(parentWorld, pass);
    if (!readNext)
        return;
    readNext = false;
    pixels = readWindowRgb(width, height);
}
