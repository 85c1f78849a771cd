// SceneObject_FrameCapture: takes the place of the application's root node for the benchmark.
// It opens and closes the frame's pass timeline around the real root and, when asked, reads the
// finished image back from the window before the buffers are swapped and writes it as a PNG.
#pragma once

#include "PassTimer.h"
#include "scene/SceneObject.h"

#include <string>

class SceneObject_FrameCapture : public SceneObject {
public:
    // Wraps `root` (not owned); frame timelines go to `timer`.
    SceneObject_FrameCapture(SceneObject* root, PassTimer& timer);

    // Begins the timeline, traverses the root, ends the timeline, then captures if asked.
    void traverse(Matrix4 parentWorld, RenderPass pass) override;

    SceneObject* root;        // the assembled tree's root
    PassTimer& timer;
    std::string capturePath;  // PNG to write after this frame's drawing; empty = none (cleared after use)
    double captureSeconds = 0.0; // wall time the last readback and write took (kept out of frame times)
    bool captureFailed = false;  // the last PNG could not be written
};
