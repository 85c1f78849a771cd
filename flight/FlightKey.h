// FlightKey: one key pose of a flight: where the eye is at a time, and where it looks, given
// either as a point looked at or as the camera's yaw and pitch; and how the camera moves on.
#pragma once

#include "FlightPoint.h"

// How the stretch from a key to the next is timed. Anything but `Curve` fixes the velocity at
// the stretch's ends: `EaseIn` leaves this key from rest, `EaseOut` comes to rest on the next,
// `EaseBoth` does both, `Linear` flies the stretch straight at one speed.
enum class KeyEase { Curve, EaseIn, EaseOut, EaseBoth, Linear };

struct FlightKey {
    double time = 0.0;       // seconds from the start of playback, not counting earlier holds
    FlightPoint eye;         // eye position in world units
    bool looksAt = false;    // true: `target` is given; false: `yaw` and `pitch` are
    FlightPoint target;      // point looked at
    double yaw = 0.0;        // degrees; 0 looks along +z, 90 along +x
    double pitch = 0.0;      // degrees; positive looks up, within the camera's +-89.5
    double hold = 0.0;       // seconds the camera stays at this pose; later keys come that much later
    KeyEase ease = KeyEase::Curve;  // timing of the stretch to the next key
    int line = 0;            // line of the file it came from (0: not from a file)
};

// The camera's pitch range (its mouse look stops there; tan(pitch) grows without bound beyond).
constexpr double kPitchLimit = 89.5;
