// SceneObject_WindowReadback: the real tree, then (on request) the picture in the window's back
// buffer into memory.
#include "app/SceneObject_WindowReadback.h"

#include "app/WindowImage.h"

#include <GL/glew.h>

#include <chrono>

SceneObject_WindowReadback::SceneObject_WindowReadback(SceneObject* root) : root(root) {}

void SceneObject_WindowReadback::traverse(Matrix4 parentWorld, RenderPass pass)
{
    root->traverse(parentWorld, pass);
    if (!readNext)
        return;
    readNext = false;
    readPicture();
}

void SceneObject_WindowReadback::readPicture()
{
    // Drawing is finished first, so the clock below measures only the readback.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    // Render targets put their viewports back, so after the traversal it is the window's: the
    // picture's rectangle, fitted to the framebuffer (PictureViewport), bars left out.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Viewport picture = {viewport[0], viewport[1], viewport[2], viewport[3]};
    if (deep) {
        // One read: the 8-bit picture is the deep one rounded, which for a window of 8 bits a
        // channel gives back its very values.
        deepPixels = readWindowRgb16(picture);
        pixels.resize(deepPixels.size());
        for (size_t i = 0; i < deepPixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>((unsigned(deepPixels[i]) * 255u + 32767u) / 65535u);
    } else {
        pixels = readWindowRgb(picture);
    }
    pixelsWidth = pixels.empty() ? 0 : picture.width;
    pixelsHeight = pixels.empty() ? 0 : picture.height;
    readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
