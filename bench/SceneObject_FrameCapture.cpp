// SceneObject_FrameCapture: the benchmark's root, timing the frame's passes and saving reference
// frames straight from the window's back buffer (after the last pass, before the swap).
#include "SceneObject_FrameCapture.h"

#include "app/WindowImage.h"

#include <chrono>

SceneObject_FrameCapture::SceneObject_FrameCapture(SceneObject* root, PassTimer& timer)
    : SceneObject_WindowReadback(root), timer(timer)
{
}

void SceneObject_FrameCapture::traverse(Matrix4 parentWorld, RenderPass pass)
{
    timer.beginFrame();
    root->traverse(parentWorld, pass);
    timer.endFrame();

    captureSeconds = 0.0;
    if (capturePath.empty())
        return;
    readPicture();
    const auto start = std::chrono::steady_clock::now();
    captureFailed = !writeRgbPng(capturePath, pixelsWidth, pixelsHeight, pixels);
    capturePath.clear();
    captureSeconds = readSeconds + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
