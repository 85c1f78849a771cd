// The picture's place in the window (see PictureViewport.h): integer arithmetic only, dividing by
// the picture's size, never by the window's, so a minimised window's 0 x 0 is harmless.
#include "app/PictureViewport.h"

namespace {

// a * b / c rounded to the nearest integer, for non-negative a, b and positive c; 64-bit so that
// no framebuffer size overflows.
int scaledRounded(int a, int b, int c)
{
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

} // namespace

Viewport pictureViewport(int framebufferWidth, int framebufferHeight, int pictureWidth, int pictureHeight)
{
    // Compared by cross products: is the framebuffer at least as wide, for its height, as the picture?
    const bool pillarbox = static_cast<long long>(framebufferWidth) * pictureHeight >=
                           static_cast<long long>(framebufferHeight) * pictureWidth;
    if (pillarbox) {
        const int width = scaledRounded(framebufferHeight, pictureWidth, pictureHeight);
        return {(framebufferWidth - width) / 2, 0, width, framebufferHeight};
    }
    const int height = scaledRounded(framebufferWidth, pictureHeight, pictureWidth);
    return {0, (framebufferHeight - height) / 2, framebufferWidth, height};
}

bool operator==(const Viewport& a, const Viewport& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
