// RecordingFit: for the eye and for the view, the stiffness is searched by bisection on its
// logarithm: the stiffest fit whose largest miss stays within the tolerance (the miss grows with
// the stiffness; at no stiffness the spline passes through every pose).
#include "RecordingFit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kRadians = 3.14159265358979 / 180.0;

// The view direction of yaw and pitch in degrees (yaw 0 along +z, 90 along +x).
FlightPoint direction(double yaw, double pitch)
{
    return {std::cos(pitch * kRadians) * std::sin(yaw * kRadians), std::sin(pitch * kRadians),
            std::cos(pitch * kRadians) * std::cos(yaw * kRadians)};
}

double degreesBetween(FlightPoint a, FlightPoint b)
{
    return std::acos(std::clamp(dot(a, b) / (length(a) * length(b)), -1.0, 1.0)) / kRadians;
}

std::vector<SmoothingSpline> fitColumns(const std::vector<double>& times, const std::vector<std::vector<double>>& columns,
                                        double stiffness)
{
    std::vector<SmoothingSpline> splines;
    for (const std::vector<double>& column : columns)
        splines.emplace_back(times, column, stiffness);
    return splines;
}

// The stiffest fit of `columns` whose `miss` stays within `tolerance`: 10^-9 to 10^9 s^3, halved
// forty times on the exponent.
std::vector<SmoothingSpline> stiffestWithin(const std::vector<double>& times,
                                            const std::vector<std::vector<double>>& columns, double tolerance,
                                            const std::function<double(const std::vector<SmoothingSpline>&)>& miss)
{
    double low = -9.0, high = 9.0;
    std::vector<SmoothingSpline> best = fitColumns(times, columns, 0.0);
    if (miss(fitColumns(times, columns, std::pow(10.0, high))) <= tolerance)
        return fitColumns(times, columns, std::pow(10.0, high));
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2.0;
        std::vector<SmoothingSpline> fit = fitColumns(times, columns, std::pow(10.0, middle));
        if (miss(fit) <= tolerance) {
            low = middle;
            best = std::move(fit);
        } else {
            high = middle;
        }
    }
    return best;
}

} // namespace

RecordingFit::RecordingFit(const std::vector<FlightKey>& recorded, double tolerance, double viewTolerance)
{
    std::vector<double> times;
    std::vector<std::vector<double>> eyes(3), angles(2);
    for (const FlightKey& pose : recorded) {
        times.push_back(pose.time);
        eyes[0].push_back(pose.eye.x);
        eyes[1].push_back(pose.eye.y);
        eyes[2].push_back(pose.eye.z);
        // Yaw unwrapped the short way round, so that 350 to 10 is a turn of 20 degrees.
        double yaw = pose.yaw;
        if (!angles[0].empty())
            yaw = angles[0].back() + std::remainder(yaw - angles[0].back(), 360.0);
        angles[0].push_back(yaw);
        angles[1].push_back(pose.pitch);
    }
    eye = stiffestWithin(times, eyes, tolerance, [&](const std::vector<SmoothingSpline>& fit) {
        double farthest = 0.0;
        for (size_t k = 0; k < times.size(); ++k) {
            const FlightPoint at{fit[0].at(times[k]), fit[1].at(times[k]), fit[2].at(times[k])};
            farthest = std::max(farthest, length(at - recorded[k].eye));
        }
        return farthest;
    });
    view = stiffestWithin(times, angles, viewTolerance, [&](const std::vector<SmoothingSpline>& fit) {
        double widest = 0.0;
        for (size_t k = 0; k < times.size(); ++k)
            widest = std::max(widest, degreesBetween(direction(fit[0].at(times[k]), fit[1].at(times[k])),
                                                     direction(recorded[k].yaw, recorded[k].pitch)));
        return widest;
    });
}

FlightKey RecordingFit::at(double time) const
{
    FlightKey pose;
    pose.time = time;
    pose.eye = {eye[0].at(time), eye[1].at(time), eye[2].at(time)};
    pose.yaw = view[0].at(time);
    pose.pitch = view[1].at(time);
    return pose;
}

FitDeviation RecordingFit::deviationFrom(const std::vector<FlightKey>& poses) const
{
    FitDeviation deviation;
    for (const FlightKey& pose : poses) {
        const FlightKey fitted = at(pose.time);
        const double miss = length(fitted.eye - pose.eye);
        if (miss > deviation.farthest) {
            deviation.farthest = miss;
            deviation.farthestTime = pose.time;
        }
        const double turn = degreesBetween(direction(fitted.yaw, fitted.pitch), direction(pose.yaw, pose.pitch));
        if (turn > deviation.widestTurn) {
            deviation.widestTurn = turn;
            deviation.widestTurnTime = pose.time;
        }
    }
    return deviation;
}
