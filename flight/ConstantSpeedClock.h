// ConstantSpeedClock: re-times a flight so that the eye moves at one speed: for each flight time
// the time on the eye's curve where that share of the path's length is reached.
#pragma once

#include "FlightPoint.h"

#include <functional>
#include <vector>

class ConstantSpeedClock {
public:
    // The table's most entries: 4 million, 64 MB.
    static constexpr int kMostClockSteps = 4000000;

    // Tabulates the arc length of the eye's path (its point at a curve time) from `first` to
    // `last` (1000 steps a second, 1000 at least, kMostClockSteps at most).
    ConstantSpeedClock(const std::function<FlightPoint(double)>& eye, double first, double last);
    // The curve time for flight time `time` in [first, last]; `time` itself if the eye stands still.
    double curveTime(double time) const;
    // The inverse: the flight time at which the eye reaches curve time `curveTime`.
    double flightTime(double curveTime) const;

private:
    double first, last;
    std::vector<double> times, distances;  // the table: curve time and path length up to it
};
