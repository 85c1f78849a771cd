// RecordingThinner: thinning by time, and the distance the thinning costs.
#include "RecordingThinner.h"

#include "FlightCurve.h"

// Keeps the first pose and each later pose at least minimumGap after the last one kept, and always
// ends on the last recorded pose. For example, with times 0, 0.3, 0.6 and 1.0 and a gap of 0.5,
// the kept times 0 and 0.6 become 0 and 1.0. The first pose is never replaced. `recorded` must not
// be empty.
std::vector<FlightKey> thinRecording(const std::vector<FlightKey>& recorded, double minimumGap)
{
    std::vector<FlightKey> kept;
    for (const FlightKey& pose : recorded)
        if (kept.empty() || pose.time - kept.back().time >= minimumGap)
            kept.push_back(pose);
    const FlightKey& last = recorded.back();
    if (kept.back().time != last.time) {
        if (kept.size() > 1 && last.time - kept.back().time < minimumGap)
            kept.back() = last;
        else
            kept.push_back(last);
    }
    return kept;
}

// A curve through the kept eyes is measured at every recorded time; the largest distance is
// returned and its time is put in `time`, which stays at the first time if every distance is zero.
double farthestFromCurve(const std::vector<FlightKey>& recorded, const std::vector<FlightKey>& kept, double& time)
{
    std::vector<double> times;
    std::vector<FlightPoint> eyes;
    for (const FlightKey& key : kept) {
        times.push_back(key.time);
        eyes.push_back(key.eye);
    }
    const FlightCurve curve(times, eyes);
    double farthest = 0.0;
    time = recorded.front().time;
    for (const FlightKey& pose : recorded) {
        const double distance = length(curve.at(pose.time) - pose.eye);
        if (distance > farthest) {
            farthest = distance;
            time = pose.time;
        }
    }
    return farthest;
}
