// FlightBuilder: key poses to a dense flight in camera.txt's format: the eye and the view along
// FlightCurve, optionally re-timed to a constant speed, then lifted for ground clearance.
#pragma once

#include "FlightKey.h"
#include "foundation/FlightFile.h"
#include "GroundClearance.h"

#include <functional>
#include <string>
#include <vector>

struct FlightSettings {
    int rate = 100;              // samples per second
    bool constantSpeed = false;  // re-time so the eye moves at one speed from first to last key
};

// A stretch of the flight where the clearance lifted the eye.
struct LiftStretch {
    double from = 0.0, to = 0.0;  // first and last sample time of the stretch
    double most = 0.0;            // the largest lift in it
    double mostTime = 0.0, x = 0.0, z = 0.0;  // where that was
};

struct FlightReport {
    std::vector<LiftStretch> lifts;  // every stretch the clearance lifted, in time order
    double pathLength = 0.0;         // length of the eye's path in world units
    std::vector<int> limitedKeys;    // keys whose speed the curve limited (see FlightCurve)
    std::vector<double> arrivals;    // flight time at which the camera reaches each key
};

// The dense flight from keys (at least two, times increasing) at 1 / rate from the first key
// time to the end of the last (its arrival plus its hold). Each key's hold and ease shape the
// timing (see FlightCurve); a hold keeps the whole pose and moves every later key that much on. The view follows the points looked at when every key gives one; otherwise
// yaw and pitch are curves of their own, yaw unwrapped the short way round between keys.
// `clearance` may be null (no lift); `report` may be null.
std::vector<FlightSample> buildFlight(const std::vector<FlightKey>& keys, const FlightSettings& settings,
                                      const GroundClearance* clearance, FlightReport* report);

// The samples of any flight: a pose (eye, and view in either form) for each time at 1 / rate
// from `first`, and one on `last` if the rate misses it; lifted for clearance (may be null), the
// view then taken from the lifted eye, angles in the camera's conventions. `report` gets the
// lifts and the path's length.
std::vector<FlightSample> sampleFlight(double first, double last, int rate, const std::function<FlightKey(double)>& poseAt,
                                       const GroundClearance* clearance, FlightReport& report);

// A key whose eye is under the ground or the water cannot be fixed by lifting the path (it
// would no longer be the key's view): false with "FILE:LINE: reason".
bool keysAboveSurface(const std::string& path, const std::vector<FlightKey>& keys, const GroundClearance& clearance,
                      std::string& error);
