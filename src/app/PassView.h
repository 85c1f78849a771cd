// PassView: shows one render target of the frame instead of the final picture (the studio's pass
// view) or draws it into a picture of its own size to be saved (tovrin-render --passes). Colour
// targets appear as they are; the shadow map's light distance and the scene depth as grey.
#pragma once

#include "app/PictureViewport.h"

#include <GL/glew.h>

#include <string>
#include <vector>

// How a target's texels become a picture.
enum class PassLook { Colour, LightDistance, Depth, Final };

// One picture of the frame: its file name part, the name shown on screen, the texture it shows.
struct PassTarget {
    const char* id;       // "shadow-map": file names and the command line
    const char* label;    // "shadow map (light distance)": on screen
    const char* texture;  // the registered texture; null for the final picture
    PassLook look;
};

// The final picture first, then the targets in drawing order: the digits 0 .. 8 pick them.
extern const std::vector<PassTarget> passTargets;

class PassView {
public:
    // Clears the window around `area` and draws the target into the largest rectangle of its shape
    // inside it. Leaves the viewport and the program as the frame had them (it restores both).
    void draw(const PassTarget& target, const Viewport& area);
    // The target drawn at its own size and read back: RGB, top row first.
    std::vector<unsigned char> read(const PassTarget& target, int& width, int& height);
    // The target texture's size in pixels (0 x 0 if it is not registered yet).
    static void targetSize(const PassTarget& target, int& width, int& height);

private:
    // Builds the program and the empty vertex array on first use.
    void prepare();
    // Draws the target's texture over the current viewport.
    void drawTexture(const PassTarget& target);

    GLuint program = 0;
    GLuint vertexArray = 0;
};
