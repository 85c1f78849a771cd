// The camera flight (see FlightPath.h). The eye and the point it looks at each follow a
// Catmull-Rom spline through hand-placed key poses; the eye is then lifted smoothly wherever the
// ground (or the water) would come closer than the clearance.
#include "FlightPath.h"

#include "IslandShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tovrin_tools {

namespace {

struct Vec3 {
    double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// A key pose: at `time` the eye is at `eye` and looks at `target`.
struct Key {
    double time;
    Vec3 eye;
    Vec3 target;
};

// The island lies in [0, 25] x [0, 25] around (12.5, 12.5); the plants stand in rows at
// z 8.8-9.7 and 13.8-16.2 for x 8.5-16; the light starts low in the south (+z) and circles
// towards the east, then sinks in the north-west late in the flight.
const Key kKeys[] = {
    // Out at sea in the south, the whole island ahead.
    {0.0, {12.5, 4.2, 50.0}, {12.5, 1.8, 12.5}},
    {9.0, {13.5, 2.4, 40.0}, {12.5, 1.5, 12.5}},
    // Down to the water: skimming low so the island's mirror image fills the lower half.
    {17.0, {15.0, 0.45, 32.0}, {11.5, 1.2, 12.0}},
    {24.0, {17.0, 0.40, 26.5}, {10.0, 1.3, 13.0}},
    // Over the south beach and up the grassy slope, turning west along the plant rows.
    {30.0, {16.2, 0.9, 21.5}, {12.5, 1.8, 13.0}},
    {35.0, {17.8, 2.3, 15.8}, {12.0, 1.9, 11.8}},
    {40.0, {16.4, 2.2, 12.4}, {8.0, 1.8, 13.2}},
    // Close along the southern rows of ferns (on the left), the rocky massif ahead.
    {46.0, {10.5, 2.15, 12.5}, {3.0, 2.4, 10.0}},
    // Climbing over the western shore to the overview.
    {52.0, {5.5, 4.5, 14.5}, {6.0, 3.0, 6.0}},
    {59.0, {2.0, 10.0, 24.0}, {12.5, 1.0, 12.0}},
    {67.0, {12.0, 14.0, 34.0}, {12.5, 0.5, 11.0}},
    // Round to the south-east and down to the closing view over the island towards the sinking light.
    {76.0, {27.0, 10.5, 31.0}, {12.5, 1.5, 12.0}},
    {84.0, {31.0, 7.0, 30.5}, {12.5, 1.8, 12.0}},
    {90.0, {31.5, 6.5, 31.5}, {12.5, 1.9, 12.0}},
};
constexpr int kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// Catmull-Rom on non-uniform key times: the tangent at a key is the slope between its neighbours;
// the first key starts with a one-sided slope and the last key ends at rest.
Vec3 spline(double time, Vec3 Key::*member)
{
    int i = 0;
    while (i < kKeyCount - 2 && time > kKeys[i + 1].time)
        ++i;
    auto slopeAt = [&](int k) -> Vec3 {
        if (k == kKeyCount - 1)
            return Vec3{0.0, 0.0, 0.0};
        const int a = std::max(0, k - 1);
        return (kKeys[k + 1].*member - kKeys[a].*member) * (1.0 / (kKeys[k + 1].time - kKeys[a].time));
    };
    const double t0 = kKeys[i].time, t1 = kKeys[i + 1].time;
    const double h = t1 - t0;
    const double s = std::clamp((time - t0) / h, 0.0, 1.0);
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    return kKeys[i].*member * h00 + slopeAt(i) * (h10 * h) + kKeys[i + 1].*member * h01 + slopeAt(i + 1) * (h11 * h);
}

// The highest ground or water surface within a small disc around (x, z): the eye must clear it,
// not just the point below, since the near plane and the terrain's triangles reach around it.
double surfaceNear(double x, double z)
{
    double highest = 0.0; // the water surface
    constexpr double radius = 0.4;
    for (int ring = 0; ring <= 2; ++ring) {
        const int points = ring == 0 ? 1 : 8 * ring;
        for (int k = 0; k < points; ++k) {
            const double angle = 6.283185307179586 * k / points;
            const double r = radius * ring / 2.0;
            const float px = static_cast<float>(x + r * std::cos(angle));
            const float pz = static_cast<float>(z + r * std::sin(angle));
            highest = std::max(highest, static_cast<double>(groundHeight(px, pz)));
        }
    }
    return highest;
}

// A smooth maximum of a and b, never below either: the lifted path keeps a continuous slope.
double smoothMax(double a, double b, double softness)
{
    return 0.5 * (a + b + std::sqrt((a - b) * (a - b) + softness * softness));
}

} // namespace

std::vector<CameraSample> buildFlight()
{
    const int count = static_cast<int>(kFlightSeconds * kFlightSampleRate) + 1;
    std::vector<CameraSample> samples;
    samples.reserve(count);
    constexpr double degrees = 180.0 / 3.14159265;
    for (int k = 0; k < count; ++k) {
        const double time = static_cast<double>(k) / kFlightSampleRate;
        Vec3 eye = spline(time, &Key::eye);
        const Vec3 target = spline(time, &Key::target);
        eye.y = smoothMax(eye.y, surfaceNear(eye.x, eye.z) + kGroundClearance + 0.1, 0.2);
        const Vec3 view = target - eye;
        const double yaw = std::atan2(view.x, view.z) * degrees;
        const double pitch = std::atan2(view.y, std::hypot(view.x, view.z)) * degrees;
        samples.push_back(CameraSample{time, static_cast<float>(eye.x), static_cast<float>(eye.y),
                                       static_cast<float>(eye.z), yaw < 0.0 ? yaw + 360.0 : yaw, pitch});
    }
    return samples;
}

std::string flightText(const std::vector<CameraSample>& samples)
{
    std::string text;
    char line[160];
    for (const CameraSample& s : samples) {
        std::snprintf(line, sizeof line, "%.6f %.5f %.5f %.5f %.4f %.4f\n", s.time, s.x, s.y, s.z, s.yaw, s.pitch);
        text += line;
    }
    return text;
}

} // namespace tovrin_tools
