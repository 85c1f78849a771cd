// Where the final picture sits in the window: the largest rectangle of the picture's shape,
// centred in the window's framebuffer, with black bars on the two sides or top and bottom.
// The window's viewport between frames; the render targets keep their own sizes.
#pragma once

// A viewport rectangle in framebuffer pixels, origin at the bottom left as glViewport takes it.
struct Viewport {
    int x;
    int y;
    int width;
    int height;
};

// The picture (pictureWidth x pictureHeight, both > 0) scaled to fill the framebuffer without
// stretching; a 0 x 0 framebuffer (a minimised window) gives an empty viewport.
Viewport pictureViewport(int framebufferWidth, int framebufferHeight, int pictureWidth, int pictureHeight);

// Equal rectangles (tests compare viewports with it).
bool operator==(const Viewport& a, const Viewport& b);
