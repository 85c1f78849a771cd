// GroundClearance: the disc around the eye and the smooth maximum.
#include "GroundClearance.h"

#include <algorithm>
#include <cmath>

namespace {

// A smooth maximum of a and b, never below either: 0.5 (a + b + sqrt((a - b)^2 + s^2)). It adds
// s / 2 where a = b and s^2 / 4|a - b| far from it (0.01 for s = 0.2 and |a - b| = 1).
double smoothMax(double a, double b, double softness)
{
    return 0.5 * (a + b + std::sqrt((a - b) * (a - b) + softness * softness));
}

} // namespace

double GroundClearance::surfaceAt(double x, double z) const
{
    return std::max(0.0, static_cast<double>(ground(static_cast<float>(x), static_cast<float>(z))));
}

double GroundClearance::surfaceNear(double x, double z) const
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
            highest = std::max(highest, static_cast<double>(ground(px, pz)));
        }
    }
    return highest;
}

double GroundClearance::liftedY(double x, double y, double z) const
{
    return smoothMax(y, surfaceNear(x, z) + kClearance + 0.1, 0.2);
}
