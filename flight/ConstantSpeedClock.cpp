// ConstantSpeedClock: the arc-length table and its inverse by linear interpolation.
#include "ConstantSpeedClock.h"

#include <algorithm>

ConstantSpeedClock::ConstantSpeedClock(const std::function<FlightPoint(double)>& eye, double first, double last) : first(first), last(last)
{
    // Counted in double and capped: a flight of two million seconds must not ask for a table of
    // two billion entries (at the cap, 64 MB, a long flight's table is coarser).
    const int steps = static_cast<int>(std::clamp((last - first) * 1000.0, 1000.0, double(kMostClockSteps)));
    FlightPoint previous = eye(first);
    times.push_back(first);
    distances.push_back(0.0);
    for (int k = 1; k <= steps; ++k) {
        const double time = first + (last - first) * k / steps;
        const FlightPoint point = eye(time);
        times.push_back(time);
        distances.push_back(distances.back() + length(point - previous));
        previous = point;
    }
}

double ConstantSpeedClock::curveTime(double time) const
{
    const double total = distances.back();
    if (total <= 0.0)
        return time;
    const double wanted = total * (time - first) / (last - first);
    const size_t k = std::lower_bound(distances.begin(), distances.end(), wanted) - distances.begin();
    if (k == 0)
        return first;
    if (k >= distances.size())
        return last;
    const double span = distances[k] - distances[k - 1];
    const double part = span > 0.0 ? (wanted - distances[k - 1]) / span : 0.0;
    return times[k - 1] + part * (times[k] - times[k - 1]);
}

double ConstantSpeedClock::flightTime(double curveTime) const
{
    const double total = distances.back();
    if (total <= 0.0)
        return curveTime;
    const size_t k = std::lower_bound(times.begin(), times.end(), curveTime) - times.begin();
    if (k == 0)
        return first;
    if (k >= times.size())
        return last;
    const double part = (curveTime - times[k - 1]) / (times[k] - times[k - 1]);
    const double distance = distances[k - 1] + part * (distances[k] - distances[k - 1]);
    return first + (last - first) * distance / total;
}
