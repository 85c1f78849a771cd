// Resizing the Application's window through the X server, as a user or a window manager would, for
// the tests of what follows the window's framebuffer (the picture's viewport, the readback).
#pragma once

namespace tovrin_test {

// Resizes the current context's window and waits (at most two seconds) until the window layer has
// passed the new framebuffer size on, which is when the Application fits its viewport; fails the
// running test if the size is not reached.
void resizeWindow(int width, int height);

} // namespace tovrin_test
