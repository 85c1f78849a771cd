// FlightCurve: the one curve of the flight tools. A cubic Hermite curve in time through key
// points at their key times (the start-up flight's generator and tovrin-flight both use it).
#pragma once

#include "FlightKey.h"
#include "FlightPoint.h"

#include <vector>

// What a key asks of the motion through it: a stop (the camera at rest on it), and how the
// stretch to the next key is timed.
struct KeyTiming {
    bool stop = false;
    KeyEase ease = KeyEase::Curve;
};

class FlightCurve {
public:
    // `times` strictly increasing, one point per time, at least two. The velocity at an inner key
    // is the Catmull-Rom slope between its neighbours; the curve leaves the first key at the
    // speed of the first stretch and comes to rest on the last. `timing` (empty, or one a key)
    // fixes velocities: zero at a stop and at the eased end of a stretch, the chord's at both
    // ends of a linear stretch; a key next to a fixed end takes its velocity, so that the speed
    // jumps only between two linear stretches. The velocities left free are then limited so
    // that, within each stretch, the motion along its chord never stops or turns back: no
    // overshoot into loops and no cusps, however close two keys lie.
    FlightCurve(std::vector<double> times, std::vector<FlightPoint> points, const std::vector<KeyTiming>& timing = {});

    // The point at `time`; times outside the keys' range give the first or last key.
    FlightPoint at(double time) const;
    // Velocity (units per second) at `time`, from the same polynomial as `at`.
    FlightPoint velocityAt(double time) const;
    // Keys whose velocity the limit reduced or stopped (indices), for reports and tests.
    const std::vector<int>& limitedKeys() const { return limited; }

private:
    int stretchOf(double time) const;
    void fixVelocities(const std::vector<KeyTiming>& timing, std::vector<bool>& fixed);
    std::vector<double> times;
    std::vector<FlightPoint> points;
    std::vector<FlightPoint> arriving, leaving;  // velocity at each key, at the end and the start of a stretch
    std::vector<int> limited;
};
