// SceneObject_FrameCapture: the benchmark's root, timing the frame's passes and saving reference
// frames straight from the window's back buffer (after the last pass, before the swap).
#include "SceneObject_FrameCapture.h"

#include "app/WindowImage.h"

#include <GL/glew.h>

#include <chrono>

SceneObject_FrameCapture::SceneObject_FrameCapture(SceneObject* root, PassTimer& timer) : root(root), timer(timer) {}

void SceneObject_FrameCapture::traverse(Matrix4 parentWorld, RenderPass pass)
{
    timer.beginFrame();
    root->traverse(parentWorld, pass);
    timer.endFrame();

    captureSeconds = 0.0;
    if (capturePath.empty())
        return;
    // Drawing is finished first, so the clock below measures only the readback and the file.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    captureFailed = !writeRgbPng(capturePath, viewport[2], viewport[3], readWindowRgb(viewport[2], viewport[3]));
    capturePath.clear();
    captureSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
