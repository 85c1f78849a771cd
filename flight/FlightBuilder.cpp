// FlightBuilder: curves through the keys, the sample clock (holds, plain or at constant speed),
// the clearance lift with its report, and the camera's angle conventions on the way out.
#include "FlightBuilder.h"

#include "ConstantSpeedClock.h"
#include "FlightCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The camera's own value of pi: the angles written come out as the camera turns them back.
constexpr double kDegrees = 180.0 / 3.14159265;

// Yaw and pitch of a view direction, yaw in (-180, 180].
double yawOf(FlightPoint view) { return std::atan2(view.x, view.z) * kDegrees; }
double pitchOf(FlightPoint view) { return std::atan2(view.y, std::hypot(view.x, view.z)) * kDegrees; }

// The nearest value to `previous` that names the same heading as `yaw`: the short way round.
double unwrapYaw(double yaw, double previous)
{
    double step = std::fmod(yaw - previous, 360.0);
    if (step > 180.0)
        step -= 360.0;
    else if (step <= -180.0)
        step += 360.0;
    return previous + step;
}

// One value a key, as a curve of its own (angles travel as the x of a point).
std::unique_ptr<FlightCurve> angleCurve(const std::vector<double>& times, const std::vector<double>& values,
                                        const std::vector<KeyTiming>& timing)
{
    std::vector<FlightPoint> points;
    for (double value : values)
        points.push_back(FlightPoint{value, 0.0, 0.0});
    return std::make_unique<FlightCurve>(times, points, timing);
}

// Gathers the lifts into stretches as the samples go by; `open` tells whether the previous
// sample was in a stretch.
void noteLift(FlightReport& report, bool& open, double time, double lift, double x, double z)
{
    if (lift <= 0.0) {
        open = false;
        return;
    }
    if (!open)
        report.lifts.push_back(LiftStretch{time, time, lift, time, x, z});
    open = true;
    LiftStretch& stretch = report.lifts.back();
    stretch.to = time;
    if (lift > stretch.most)
        stretch = LiftStretch{stretch.from, time, lift, time, x, z};
}

} // namespace

std::vector<FlightSample> buildFlight(const std::vector<FlightKey>& keys, const FlightSettings& settings,
                                      const GroundClearance* clearance, FlightReport* report)
{
    std::vector<double> times;
    std::vector<FlightPoint> eyes, targets;
    std::vector<double> yaws, pitches;
    std::vector<KeyTiming> timing;
    bool allLookAt = true, timed = false;
    for (const FlightKey& key : keys) {
        times.push_back(key.time);
        eyes.push_back(key.eye);
        targets.push_back(key.target);
        allLookAt = allLookAt && key.looksAt;
        timing.push_back(KeyTiming{key.hold > 0.0, key.ease});
        timed = timed || key.hold > 0.0 || key.ease != KeyEase::Curve;
    }
    for (const FlightKey& key : keys) {
        const double yaw = key.looksAt ? yawOf(key.target - key.eye) : key.yaw;
        yaws.push_back(yaws.empty() ? yaw : unwrapYaw(yaw, yaws.back()));
        pitches.push_back(key.looksAt ? pitchOf(key.target - key.eye) : key.pitch);
    }
    if (!timed)
        timing.clear();

    // The view keeps the eye's timing: a camera at rest does not go on turning.
    const FlightCurve eye(times, eyes, timing);
    std::unique_ptr<FlightCurve> target, yaw, pitch;
    if (allLookAt)
        target = std::make_unique<FlightCurve>(times, targets, timing);
    else {
        yaw = angleCurve(times, yaws, timing);
        pitch = angleCurve(times, pitches, timing);
    }
    const double first = times.front(), last = times.back();
    std::unique_ptr<ConstantSpeedClock> clock;
    if (settings.constantSpeed)
        clock = std::make_unique<ConstantSpeedClock>([&eye](double time) { return eye.at(time); }, first, last);

    // Flight time to the moving clock's time: a hold stands still where the eye reaches its key
    // and pushes what follows.
    std::vector<double> reached;
    for (double time : times)
        reached.push_back(clock ? clock->flightTime(time) : time);
    std::vector<double> arrivals;
    double held = 0.0;
    for (size_t k = 0; k < keys.size(); ++k) {
        arrivals.push_back(reached[k] + held);
        held += keys[k].hold;
    }
    const auto movingTime = [&](double time) {
        size_t k = 0;
        while (k + 1 < keys.size() && time >= arrivals[k + 1])
            ++k;
        return std::max(reached[k], time - (arrivals[k] - reached[k]) - keys[k].hold);
    };
    const bool holds = held > 0.0;

    FlightReport local;
    FlightReport& notes = report != nullptr ? *report : local;
    notes = FlightReport{};
    std::vector<FlightSample> samples = sampleFlight(first, last + held, settings.rate,
        [&](double time) {
            double curveTime = holds ? movingTime(time) : time;
            if (clock)
                curveTime = clock->curveTime(curveTime);
            FlightKey pose;
            pose.eye = eye.at(curveTime);
            pose.looksAt = target != nullptr;
            if (target)
                pose.target = target->at(curveTime);
            else {
                pose.yaw = yaw->at(curveTime).x;
                pose.pitch = pitch->at(curveTime).x;
            }
            return pose;
        },
        clearance, notes);
    notes.limitedKeys = eye.limitedKeys();
    notes.arrivals = arrivals;
    return samples;
}

std::vector<FlightSample> sampleFlight(double first, double last, int rate, const std::function<FlightKey(double)>& poseAt,
                                       const GroundClearance* clearance, FlightReport& notes)
{
    // A sample every 1 / rate from the first key, and one on the last key if the rate misses it.
    std::vector<double> sampleTimes;
    const int steps = static_cast<int>(std::floor((last - first) * rate + 1e-9));
    for (int k = 0; k <= steps; ++k)
        sampleTimes.push_back(first + static_cast<double>(k) / rate);
    if (sampleTimes.back() < last - 1e-9)
        sampleTimes.push_back(last);

    bool liftOpen = false;
    std::vector<FlightSample> samples;
    samples.reserve(sampleTimes.size());
    for (double time : sampleTimes) {
        const FlightKey pose = poseAt(time);
        FlightPoint position = pose.eye;
        if (clearance != nullptr) {
            const double lifted = clearance->liftedY(position.x, position.y, position.z);
            noteLift(notes, liftOpen, time, lifted - position.y, position.x, position.z);
            position.y = lifted;
        }
        double sampleYaw = pose.yaw, samplePitch = pose.pitch;
        if (pose.looksAt) {
            const FlightPoint view = pose.target - position;
            sampleYaw = yawOf(view);
            samplePitch = pitchOf(view);
        }
        sampleYaw = std::fmod(sampleYaw, 360.0);
        if (sampleYaw < 0.0)
            sampleYaw += 360.0;
        samplePitch = std::clamp(samplePitch, -kPitchLimit, kPitchLimit);
        if (!samples.empty()) {
            const FlightSample& before = samples.back();
            notes.pathLength += length(position - FlightPoint{before.x, before.y, before.z});
        }
        samples.push_back(FlightSample{time, static_cast<float>(position.x), static_cast<float>(position.y),
                                       static_cast<float>(position.z), sampleYaw, samplePitch});
    }
    return samples;
}

bool keysAboveSurface(const std::string& path, const std::vector<FlightKey>& keys, const GroundClearance& clearance,
                      std::string& error)
{
    for (const FlightKey& key : keys) {
        const double surface = clearance.surfaceAt(key.eye.x, key.eye.z);
        if (key.eye.y < surface) {
            char reason[160];
            std::snprintf(reason, sizeof reason, "the eye (y %g) is under the %s there (y %.3g)", key.eye.y,
                          surface > 0.0 ? "ground" : "water", surface);
            error = path + ":" + std::to_string(key.line) + ": " + reason;
            return false;
        }
    }
    return true;
}
