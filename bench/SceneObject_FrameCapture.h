// SceneObject_FrameCapture: the benchmark's root node, a window readback that also opens and
// closes the frame's pass timeline around the real root and writes the picture it reads as a PNG.
#pragma once

#include "PassTimer.h"
#include "app/SceneObject_WindowReadback.h"

#include <string>

class SceneObject_FrameCapture : public SceneObject_WindowReadback {
public:
    // Wraps `root` (not owned); frame timelines go to `timer`.
    SceneObject_FrameCapture(SceneObject* root, PassTimer& timer);

    // Begins the timeline, traverses the root, ends the timeline, then captures if asked.
    void traverse(Matrix4 parentWorld, RenderPass pass) override;

    PassTimer& timer;
    std::string capturePath;  // PNG to write after this frame's drawing; empty = none (cleared after use)
    double captureSeconds = 0.0; // wall time the last readback and write took (kept out of frame times)
    bool captureFailed = false;  // the last PNG could not be written
};
