// FlightCurve: key velocities, their limit, and the Hermite polynomial of each stretch.
#include "FlightCurve.h"

#include <algorithm>

FlightCurve::FlightCurve(std::vector<double> keyTimes, std::vector<FlightPoint> keyPoints)
    : times(std::move(keyTimes)), points(std::move(keyPoints))
{
    const int n = static_cast<int>(points.size());
    // Catmull-Rom slopes in time: neighbour to neighbour; the first key looks one stretch ahead,
    // the last one is at rest, so a flight ends on its final view.
    velocities.resize(n);
    for (int k = 0; k + 1 < n; ++k) {
        const int a = std::max(0, k - 1);
        velocities[k] = (points[k + 1] - points[a]) * (1.0 / (times[k + 1] - times[a]));
    }

    // The limit works on the velocities as found: each stretch asks a factor of both its ends,
    // and a key takes the smaller of its two stretches' factors, so the order does not matter.
    std::vector<double> factor(n, 1.0);
    for (int k = 0; k + 1 < n; ++k) {
        const double h = times[k + 1] - times[k];
        const FlightPoint chord = points[k + 1] - points[k];
        const double chordLength = length(chord);
        if (chordLength == 0.0) {
            // Two keys at one place: hover there, do not swing out and back.
            factor[k] = factor[k + 1] = 0.0;
            continue;
        }
        // Bezier view of the stretch: the derivative's control vectors are T0, 3c - T0 - T1 and
        // T1 (T = velocity * h). If all three point forwards along the chord c, the motion along
        // it never stops inside the stretch and never turns back.
        const double a = dot(velocities[k], chord) * h / chordLength;
        const double b = dot(velocities[k + 1], chord) * h / chordLength;
        if (a < 0.0)
            factor[k] = 0.0;
        if (b < 0.0)
            factor[k + 1] = 0.0;
        const double forward = std::max(a, 0.0) + std::max(b, 0.0);
        if (forward > 3.0 * chordLength) {
            const double scale = 3.0 * chordLength / forward;
            factor[k] = std::min(factor[k], scale);
            factor[k + 1] = std::min(factor[k + 1], scale);
        }
    }
    for (int k = 0; k < n; ++k) {
        if (factor[k] < 1.0) {
            velocities[k] = velocities[k] * factor[k];
            limited.push_back(k);
        }
    }
}

int FlightCurve::stretchOf(double time) const
{
    // The stretch whose end is the first key not before `time`.
    const int firstNotBefore = static_cast<int>(std::lower_bound(times.begin(), times.end(), time) - times.begin());
    return std::clamp(firstNotBefore - 1, 0, static_cast<int>(times.size()) - 2);
}

FlightPoint FlightCurve::at(double time) const
{
    const int i = stretchOf(time);
    const double h = times[i + 1] - times[i];
    const double s = std::clamp((time - times[i]) / h, 0.0, 1.0);
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    return points[i] * h00 + velocities[i] * (h10 * h) + points[i + 1] * h01 + velocities[i + 1] * (h11 * h);
}

FlightPoint FlightCurve::velocityAt(double time) const
{
    const int i = stretchOf(time);
    const double h = times[i + 1] - times[i];
    if (time < times[i] || time > times[i + 1])
        return FlightPoint{};
    const double s = (time - times[i]) / h;
    const double d00 = 6 * s * s - 6 * s, d10 = 3 * s * s - 4 * s + 1;
    const double d01 = -6 * s * s + 6 * s, d11 = 3 * s * s - 2 * s;
    return (points[i] * d00 + velocities[i] * (d10 * h) + points[i + 1] * d01 + velocities[i + 1] * (d11 * h)) *
           (1.0 / h);
}
