// SmoothingSpline: the cubic smoothing spline of values over time: the curve that balances
// passing near every value against bending little (the integral of its squared second
// derivative), for fitting a smooth flight to a recorded one.
#pragma once

#include <vector>

class SmoothingSpline {
public:
    // `times` strictly increasing, one value each, at least two. `stiffness` weighs bending
    // against the squared misses (seconds cubed: 0 passes through every value, a large one
    // tends to the straight line of least squares).
    SmoothingSpline(std::vector<double> times, const std::vector<double>& values, double stiffness);

    // The curve at `time`; before the first or after the last time it goes on straight.
    double at(double time) const;

private:
    std::vector<double> times;
    std::vector<double> fitted;  // the curve's value at each time
    std::vector<double> bend;    // its second derivative there (0 at both ends)
};
