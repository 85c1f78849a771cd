// SceneObject_WindowReadback: takes the place of the application's root for the tools that
// step the program (SteppedReplay). It traverses the real root and, when asked, reads the
// finished window image back before Application::renderFrame swaps the buffers.
#pragma once

#include "scene/SceneObject.h"

#include <vector>

class SceneObject_WindowReadback : public SceneObject {
public:
    // Wraps `root` (not owned); images are width x height, the window's size.
    SceneObject_WindowReadback(SceneObject* root, int width, int height);

    // Traverses the root, then reads the window into `pixels` if `readNext` is set (and clears it).
    void traverse(Matrix4 parentWorld, RenderPass pass) override;

    SceneObject* root;                  // the assembled tree's root
    int width;                          // window width in pixels
    int height;                         // window height in pixels
    bool readNext = false;              // read the next frame back
    std::vector<unsigned char> pixels;  // the last frame read: RGB, top row first
};
