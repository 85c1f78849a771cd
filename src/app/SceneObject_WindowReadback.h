// SceneObject_WindowReadback: takes the place of the application's root for the tools that step
// the program (SteppedReplay, the benchmark). It traverses the real root and, when asked, reads the
// finished picture back from the window before Application::renderFrame swaps the buffers.
#pragma once

#include "scene/SceneObject.h"

#include <vector>

class SceneObject_WindowReadback : public SceneObject {
public:
    // Wraps `root` (not owned).
    explicit SceneObject_WindowReadback(SceneObject* root);

    // Traverses the root, then reads the picture into `pixels` if `readNext` is set (and clears it).
    void traverse(Matrix4 parentWorld, RenderPass pass) override;

    SceneObject* root;                  // the assembled tree's root
    bool readNext = false;              // read the next frame back
    std::vector<unsigned char> pixels;  // the last picture read: RGB, top row first
    bool deep = false;                  // read it at 16 bits a channel into deepPixels, pixels from those
    std::vector<unsigned short> deepPixels; // the last picture read when deep
    int pixelsWidth = 0;                // its size: the picture's in the window's framebuffer, which
    int pixelsHeight = 0;               // a scaled desktop or a smaller window makes differ from the asked one
    double readSeconds = 0.0;           // wall time the last read took, drawing finished first

protected:
    // Reads the picture's rectangle of the window: the viewport the final pass drew into, without
    // the bars around it.
    void readPicture();
};
