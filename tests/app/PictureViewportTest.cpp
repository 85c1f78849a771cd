// Where the 1024 x 768 picture sits in a window's framebuffer: filled at 4:3, pillarboxed in a
// wider window, letterboxed in a taller one, centred, never stretched; an empty framebuffer
// (a minimised window) gives an empty viewport without dividing by zero.
#include "app/PictureViewport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ViewportCase {
    int framebufferWidth;
    int framebufferHeight;
    Viewport expected;
    const char* what;
};

const ViewportCase viewportCases[] = {
    {1024, 768, {0, 0, 1024, 768}, "the window as opened"},
    {1200, 900, {0, 0, 1200, 900}, "larger at 4:3: filled"},
    {2048, 1536, {0, 0, 2048, 1536}, "a scaled desktop's framebuffer of the opened window"},
    {1400, 700, {233, 0, 933, 700}, "wider: bars left and right (933.3 rounded)"},
    {700, 900, {0, 187, 700, 525}, "taller: bars top and bottom"},
    {1920, 1080, {240, 0, 1440, 1080}, "a maximised 16:9 window"},
    {1366, 768, {171, 0, 1024, 768}, "odd bar widths: the right bar takes the extra pixel"},
    {1023, 768, {0, 0, 1023, 767}, "one pixel narrower: 767.25 rounds down"},
    {1025, 768, {0, 0, 1024, 768}, "one pixel wider: a 1-pixel bar rounds to none on the left"},
    {1, 1, {0, 0, 1, 1}, "a single pixel"},
    {0, 0, {0, 0, 0, 0}, "minimised: empty"},
    {1280, 0, {640, 0, 0, 0}, "no height: empty"},
    {0, 900, {0, 450, 0, 0}, "no width: empty"},
    {65536, 49152, {0, 0, 65536, 49152}, "huge: no overflow in the products"},
};

TEST(PictureViewportTest, PictureKeepsItsShapeCentredInTheFramebuffer)
{
    for (const ViewportCase& c : viewportCases) {
        const Viewport v = pictureViewport(c.framebufferWidth, c.framebufferHeight, 1024, 768);
        EXPECT_TRUE(v == c.expected) << c.what << ": got (" << v.x << ", " << v.y << ", " << v.width << ", "
                                     << v.height << ")";
        // Inside the framebuffer, and the bars on the two sides differ by at most one pixel.
        EXPECT_GE(v.x, 0) << c.what;
        EXPECT_GE(v.y, 0) << c.what;
        EXPECT_LE(c.framebufferWidth - (v.x + v.width) - v.x, 1) << c.what;
        EXPECT_LE(c.framebufferHeight - (v.y + v.height) - v.y, 1) << c.what;
    }
}

} // namespace
