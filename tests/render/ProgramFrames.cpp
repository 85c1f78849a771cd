// ProgramFrames: one SteppedReplay for the asked frames, its GL errors collected around them.
#include "ProgramFrames.h"

#include "app/SteppedReplay.h"
#include "support/GLTestContext.h"

namespace render_test {

std::vector<std::vector<unsigned char>> programFrames(int width, int height, const std::vector<double>& times)
{
    ReplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.videoProjection = true;
    SteppedReplay replay(settings);
    tovrin_test::collectGLErrorsOnCurrentContext();
    std::vector<std::vector<unsigned char>> frames;
    for (double time : times)
        frames.push_back(replay.drawAndReadFrameAt(time));
    tovrin_test::expectNoGLErrors();
    return frames;
}

} // namespace render_test
