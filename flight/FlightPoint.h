// FlightPoint: a point or direction of the flight tools in world units (double precision: the
// curve is evaluated in doubles and only the written samples are rounded to the camera's floats).
#pragma once

#include <cmath>

struct FlightPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline FlightPoint operator+(FlightPoint a, FlightPoint b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline FlightPoint operator-(FlightPoint a, FlightPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline FlightPoint operator*(FlightPoint a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(FlightPoint a, FlightPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(FlightPoint a) { return std::sqrt(dot(a, a)); }
