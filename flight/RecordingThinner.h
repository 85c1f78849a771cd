// RecordingThinner: a recording (one pose a drawn frame, dense on a fast machine, a second apart
// on a slow one) made into key poses for the flight curve: where poses crowd, only one every
// `minimumGap` seconds is kept, so that frame-to-frame jitter does not become wiggles.
#pragma once

#include "FlightKey.h"

#include <vector>

// Default spacing of kept poses, seconds.
constexpr double kThinningGap = 0.5;

// Keeps the first pose, then each pose at least `minimumGap` after the last kept one, and the
// last pose (in place of a kept one closer than the gap before it).
std::vector<FlightKey> thinRecording(const std::vector<FlightKey>& recorded, double minimumGap);

// The largest distance between a recorded eye and the curve through `kept` at the same time;
// `time` receives where it was.
double farthestFromCurve(const std::vector<FlightKey>& recorded, const std::vector<FlightKey>& kept, double& time);
