// RecordingFit: a smooth flight fitted to a recording (one pose a drawn frame: a second apart on
// a slow machine, jittery on a fast one): smoothing splines of the eye and of the view, each as
// stiff as its tolerance allows, so the speed changes gently instead of stopping at every pose.
#pragma once

#include "FlightKey.h"
#include "SmoothingSpline.h"

#include <vector>

// How far a flight passes the poses of a recording, at the same times.
struct FitDeviation {
    double farthest = 0.0, farthestTime = 0.0;      // eye, world units
    double widestTurn = 0.0, widestTurnTime = 0.0;  // view, degrees between the directions
};

class RecordingFit {
public:
    // `recorded`: at least two poses, times increasing, view as yaw and pitch. Every pose's eye
    // ends within `tolerance` of the fitted eye and its view within `viewTolerance` degrees.
    RecordingFit(const std::vector<FlightKey>& recorded, double tolerance, double viewTolerance);

    // The fitted pose at `time` (eye, yaw and pitch).
    FlightKey at(double time) const;
    // How far this fit passes `poses`.
    FitDeviation deviationFrom(const std::vector<FlightKey>& poses) const;

private:
    std::vector<SmoothingSpline> eye;   // x, y, z
    std::vector<SmoothingSpline> view;  // yaw (unwrapped), pitch
};
