// The storyboard drawn for real: each cell of the sheet is the very frame a frames-folder render
// draws at that flight time and size, with a caption under it, and no GL error on the way.
#include "FramesFolder.h"
#include "RenderRun.h"
#include "Storyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StoryboardGLTest, CellsAreTheFramesOfTheirTimesWithCaptions)
{
    const int width = 64, height = 48;
    render_test::linkRunDirectory();
    const render_test::RunResult sheetRun = render_test::runRender(
        {"--storyboard", "sheet.png", "--every", "1", "--from", "10", "--to", "12", "--size", "64x48"});
    ASSERT_EQ(sheetRun.exitStatus, 0) << sheetRun.errorOutput;
    EXPECT_EQ(sheetRun.errorOutput.find("Mesa: User error"), std::string::npos) << sheetRun.errorOutput;
    EXPECT_NE(sheetRun.errorOutput.find("tovrin-render: wrote sheet.png: 3 frames of 64x48, every 1 s from 10 to 12 s"),
              std::string::npos)
        << sheetRun.errorOutput;
    EXPECT_EQ(render_test::namesStartingWith(".", "sheet.png"), std::vector<std::string>{"sheet.png"});
    const render_test::RunResult framesRun = render_test::runRender(
        {"--frames-dir", "frames", "--fps", "1", "--from", "10", "--to", "13", "--size", "64x48"});
    ASSERT_EQ(framesRun.exitStatus, 0) << framesRun.errorOutput;

    const Storyboard layout(width, height, 3);
    const std::vector<unsigned char> sheet =
        render_test::decodeFirstFrame("sheet.png", layout.sheetWidth(), layout.sheetHeight());
    ASSERT_EQ(sheet.size(), size_t(layout.sheetWidth()) * layout.sheetHeight() * 3);
    for (int k = 0; k < 3; ++k) {
        std::vector<unsigned char> cell, caption;
        for (int row = 0; row < height + Storyboard::kCaption; ++row) {
            const unsigned char* line =
                sheet.data() + (size_t(layout.frameTop(k) + row) * layout.sheetWidth() + layout.frameLeft(k)) * 3;
            (row < height ? cell : caption).insert((row < height ? cell : caption).end(), line, line + width * 3);
        }
        const std::vector<unsigned char> frame = render_test::decodeFirstFrame(framePath("frames", k), width, height);
        // The same frame drawn by the same replay at the same time and size.
        EXPECT_GT(render_test::psnr(cell, frame), 60.0) << "cell " << k;
        int dark = 0;
        for (unsigned char value : caption)
            dark += value < 100;
        EXPECT_GT(dark, 20) << "no caption under cell " << k;
    }
}

} // namespace
