// SteppedReplay (start-up and stepped clock of tovrin-bench and tovrin-render) on the run
// directory's data with a small flight of its own: the sample each flight time shows, the sizes
// and projection that follow the asked size, and the frame read back from the window.
#include "app/Application.h"
#include "app/SteppedReplay.h"
#include "camera/Camera.h"
#include "foundation/Matrix4.h"
#include "resources/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/TestPaths.h"
#include "support/WindowResize.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Five samples half a second apart; x is the sample's index, so the pose tells which one is shown.
const char* const flight = "0 0 4 20 180 -5\n"
                           "0.5 1 4 20 180 -5\n"
                           "1 2 4 20 180 -5\n"
                           "1.5 3 4 20 180 -5\n"
                           "2 4 4 20 180 -5\n";

class SteppedReplayGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"shaders", "textures", "models"})
            std::filesystem::create_directory_symlink(tovrin_test::runDir() + "/" + folder, folder);
        tovrin_test::writeFile("flight.txt", flight);
    }

    void TearDown() override { tovrin_test::expectNoGLErrors(); }

    // Starts the replay at `width` x `height` on flight.txt and collects GL errors from then on.
    void start(int width, int height, bool videoProjection)
    {
        ReplaySettings settings;
        settings.width = width;
        settings.height = height;
        settings.flightFile = "flight.txt";
        settings.videoProjection = videoProjection;
        replay.reset(new SteppedReplay(settings));
        tovrin_test::collectGLErrorsOnCurrentContext();
    }

    std::unique_ptr<SteppedReplay> replay;
};

// Flight times in increasing order and the sample each shows: the first sample at or after the
// time, and at time 0 the one the program shows a moment after start-up (never the all-zero pose).
TEST_F(SteppedReplayGLTest, EachFlightTimeShowsThePlaybackSampleOfThatClock)
{
    start(320, 240, true);
    const struct {
        double time;
        float sampleX;
    } rows[] = {{0.0, 1.0f}, {0.25, 1.0f}, {0.5, 1.0f}, {0.75, 2.0f}, {1.6, 4.0f}, {9.0, 4.0f}};
    for (const auto& row : rows) {
        replay->drawFrameAt(row.time);
        EXPECT_EQ(Camera::instance().position.x, row.sampleX) << "flight time " << row.time;
        EXPECT_EQ(Camera::instance().position.y, 4.0f) << "flight time " << row.time;
    }
}

TEST_F(SteppedReplayGLTest, WindowTargetsAndProjectionFollowTheAskedSize)
{
    start(320, 180, true);
    EXPECT_EQ(replay->application().width, 320);
    EXPECT_EQ(replay->application().height, 180);
    // The scene target is twice the window, the bloom targets half of it.
    const std::pair<const char*, std::pair<int, int>> targets[] = {
        {"fbo_scene", {640, 360}}, {"fbo_bloom", {160, 90}}, {"scene_reflection", {160, 90}}};
    for (const auto& target : targets) {
        glBindTexture(GL_TEXTURE_2D, TextureManager::instance().textures.at(target.first));
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, target.second.first) << target.first;
        EXPECT_EQ(height, target.second.second) << target.first;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // 16:9 without stretching: x is scaled by the height's factor over the aspect.
    const Matrix4& projection = Camera::instance().projection;
    const double yScale = 1.0 / std::tan(22.5 / 180.0 * 3.14159265358979);
    EXPECT_NEAR(projection.data()[5], yScale, 1e-5);
    EXPECT_NEAR(projection.data()[0], yScale / (320.0 / 180.0), 1e-5);
}

TEST_F(SteppedReplayGLTest, TheProgramsOwnProjectionUnlessTheVideoOneIsAsked)
{
    start(320, 240, false);
    const double yScale = 1.0 / std::tan(22.5 / 180.0 * 3.14159265358979);
    EXPECT_NEAR(Camera::instance().projection.data()[0], yScale / 1.33, 1e-5);
}

// The image read back is the window's: the whole size, sky above, and the same for the same time.
TEST_F(SteppedReplayGLTest, TheFrameReadBackIsTheWindowImageTopRowFirst)
{
    start(320, 240, true);
    const std::vector<unsigned char> first = replay->drawAndReadFrameAt(1.0);
    ASSERT_EQ(first.size(), size_t(320 * 240 * 3));
    // The flight looks slightly down at the island from y = 4: sky on top (blue over red), sea below.
    const unsigned char* topLeft = &first[0];
    EXPECT_GT(topLeft[2], topLeft[0]) << "top row is not sky";
    const std::vector<unsigned char> again = replay->drawAndReadFrameAt(1.0);
    EXPECT_EQ(again, first);
}

// Bytes in which two images of one size differ.
size_t differingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

// The picture is read from where the window shows it: bars the window adds beside it or above and
// below it stay out of the frame, and a picture the framebuffer holds at another size (a display
// smaller than the window, a scaled desktop) is refused instead of cropped. The final pass drawn
// at another place in the window rounds a few of its interpolated texture coordinates the other
// way (about 0.2 % of the bytes); a frame shifted by its bars differs in most of them.
TEST_F(SteppedReplayGLTest, TheFrameReadBackIsThePictureWhereverTheWindowShowsIt)
{
    start(320, 240, true);
    const std::vector<unsigned char> plain = replay->drawAndReadFrameAt(1.0);
    const struct {
        int width;
        int height;
        const char* refusal; // nullptr: the same frame is read
    } windows[] = {
        {400, 240, nullptr},
        {320, 300, nullptr},
        {160, 120, "the window shows the picture at 160x120 pixels, not at the asked 320x240"},
        {640, 480, "the window shows the picture at 640x480 pixels, not at the asked 320x240"},
        {320, 240, nullptr},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE("window " + std::to_string(window.width) + "x" + std::to_string(window.height));
        tovrin_test::resizeWindow(window.width, window.height);
        try {
            const std::vector<unsigned char>& read = replay->drawAndReadFrameAt(1.0);
            EXPECT_EQ(window.refusal, nullptr) << "a picture of another size was read";
            ASSERT_EQ(read.size(), plain.size());
            EXPECT_LT(differingBytes(read, plain), plain.size() / 100)
                << "not the frame the window of the asked size shows";
        } catch (std::runtime_error* fatal) {
            EXPECT_STREQ(fatal->what(), window.refusal != nullptr ? window.refusal : "(no refusal)");
            delete fatal;
        }
    }
}

} // namespace
