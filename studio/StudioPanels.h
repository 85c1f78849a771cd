// StudioPanels: what the studio draws over the picture with Dear ImGui: the timeline along the
// bottom (time, length, a mark at every key), the name of the target shown and the shader or
// key-file errors. Drawn last in the frame, into the window.
#pragma once

#include <string>
#include <vector>

// What the panels show in one frame.
struct PanelState {
    double time = 0.0;
    double length = 0.0;
    double speed = 1.0;
    bool paused = false;
    bool freeFlight = false;
    std::vector<double> keyTimes;
    std::string passLabel;            // empty for the final picture
    std::vector<std::string> errors;  // shown in red over the picture
    std::string notice;               // one line of news (a key written, shaders rebuilt)
};

class StudioPanels {
public:
    // The height of the timeline strip in window pixels.
    static constexpr int timelineHeight = 28;

    // Sets up Dear ImGui on the open window (its GLFW and OpenGL 3 backends, GLSL 330 core).
    StudioPanels();
    ~StudioPanels();
    StudioPanels(const StudioPanels&) = delete;
    StudioPanels& operator=(const StudioPanels&) = delete;

    // Draws the panels over the window's framebuffer. Leaves the GL state as it found it.
    void draw(const PanelState& state);
    // The flight time under window x (the timeline spans the window's width), within [0, length].
    static double timeAt(int x, int windowWidth, double length);
    // Whether window y (from the top) lies on the timeline.
    static bool onTimeline(int y, int windowHeight);
};
