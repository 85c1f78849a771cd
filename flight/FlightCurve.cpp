// FlightCurve: key velocities, the ones the keys' timing fixes, the limit on the others, and the
// Hermite polynomial of each stretch.
#include "FlightCurve.h"

#include <algorithm>

FlightCurve::FlightCurve(std::vector<double> keyTimes, std::vector<FlightPoint> keyPoints,
                         const std::vector<KeyTiming>& timing)
    : times(std::move(keyTimes)), points(std::move(keyPoints))
{
    const int n = static_cast<int>(points.size());
    // Catmull-Rom slopes in time: neighbour to neighbour; the first key looks one stretch ahead,
    // the last one is at rest, so a flight ends on its final view.
    std::vector<FlightPoint> velocities(n);
    for (int k = 0; k + 1 < n; ++k) {
        const int a = std::max(0, k - 1);
        velocities[k] = (points[k + 1] - points[a]) * (1.0 / (times[k + 1] - times[a]));
    }
    arriving = leaving = velocities;
    std::vector<bool> fixed(n, false);
    if (!timing.empty())
        fixVelocities(timing, fixed);

    // The limit works on the velocities as found: each stretch asks a factor of its free ends,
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
        const double a = dot(leaving[k], chord) * h / chordLength;
        const double b = dot(arriving[k + 1], chord) * h / chordLength;
        if (a < 0.0)
            factor[k] = 0.0;
        if (b < 0.0)
            factor[k + 1] = 0.0;
        // A fixed end keeps its share; the free ends give way within what it leaves.
        const double fixedForward = (fixed[k] ? std::max(a, 0.0) : 0.0) + (fixed[k + 1] ? std::max(b, 0.0) : 0.0);
        const double freeForward = (fixed[k] ? 0.0 : std::max(a, 0.0)) + (fixed[k + 1] ? 0.0 : std::max(b, 0.0));
        if (freeForward > 0.0 && fixedForward + freeForward > 3.0 * chordLength) {
            const double scale = std::max(0.0, 3.0 * chordLength - fixedForward) / freeForward;
            factor[k] = std::min(factor[k], scale);
            factor[k + 1] = std::min(factor[k + 1], scale);
        }
    }
    for (int k = 0; k < n; ++k) {
        if (factor[k] < 1.0 && !fixed[k]) {
            arriving[k] = leaving[k] = velocities[k] * factor[k];
            limited.push_back(k);
        }
    }
}

void FlightCurve::fixVelocities(const std::vector<KeyTiming>& timing, std::vector<bool>& fixed)
{
    const int n = static_cast<int>(points.size());
    std::vector<bool> fixedArriving(n, false), fixedLeaving(n, false);
    for (int k = 0; k + 1 < n; ++k) {
        if (timing[k].ease == KeyEase::Linear) {
            leaving[k] = arriving[k + 1] = (points[k + 1] - points[k]) * (1.0 / (times[k + 1] - times[k]));
            fixedLeaving[k] = fixedArriving[k + 1] = true;
        }
    }
    // A stop wins over a linear stretch at the same key: the camera was asked to be at rest there.
    for (int k = 0; k < n; ++k) {
        const KeyEase leavingEase = timing[k].ease, arrivingEase = k > 0 ? timing[k - 1].ease : KeyEase::Curve;
        const bool stop = timing[k].stop || leavingEase == KeyEase::EaseIn || leavingEase == KeyEase::EaseBoth ||
                          arrivingEase == KeyEase::EaseOut || arrivingEase == KeyEase::EaseBoth;
        if (stop) {
            arriving[k] = leaving[k] = FlightPoint{};
            fixedArriving[k] = fixedLeaving[k] = true;
        }
        // One side fixed: the other side takes its velocity, so the speed does not jump there.
        if (fixedArriving[k] && !fixedLeaving[k])
            leaving[k] = arriving[k];
        else if (fixedLeaving[k] && !fixedArriving[k])
            arriving[k] = leaving[k];
        fixed[k] = fixedArriving[k] || fixedLeaving[k];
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
    return points[i] * h00 + leaving[i] * (h10 * h) + points[i + 1] * h01 + arriving[i + 1] * (h11 * h);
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
    return (points[i] * d00 + leaving[i] * (d10 * h) + points[i + 1] * d01 + arriving[i + 1] * (d11 * h)) *
           (1.0 / h);
}
