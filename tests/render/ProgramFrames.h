// The program's own frames, drawn in the test's process through the same SteppedReplay the
// renderer uses, to hold a render's output against.
#pragma once

#include <vector>

namespace render_test {

// The frames of flight times `times` (in order) at width x height with the video's projection,
// RGB, top row first; no GL error may come on the way.
std::vector<std::vector<unsigned char>> programFrames(int width, int height, const std::vector<double>& times);

} // namespace render_test
