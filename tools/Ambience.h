// The jungle ambience that the program loops from start-up: five layers (leaves in gusts of wind,
// the far forest, cicadas, crickets, distant birds) mixed into one 40-second stereo loop.
// make_ambience encodes it into sounds/jungleNoise.mp3.
#pragma once

#include "AmbienceSignal.h"

namespace tovrin_tools {

// The loudest sample of the finished mix: headroom left for the encoder's overshoot.
constexpr float peakLevel = 0.8f;

// The whole ambience, every layer from its own fixed seed, scaled so its peak is peakLevel.
// The same samples on every run; the loop's end joins its start without a seam.
LoopBuffer synthesiseAmbience();

} // namespace tovrin_tools
