// GroundClearance: the disc around the eye and the lift's fade.
#include "GroundClearance.h"

#include <algorithm>
#include <cmath>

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
    // d: how far the eye is above the lowest allowed height. Over |d| < kFade a quadratic blend
    // of the two keeps the slope continuous; an eye kFade or more above it stays exactly where
    // its curve puts it, so key poses clear of the ground are shown as written.
    const double d = y - (surfaceNear(x, z) + kClearance + 0.1);
    if (d >= kFade)
        return y;
    if (d <= -kFade)
        return y - d;
    return y + (kFade - d) * (kFade - d) / (4.0 * kFade);
}
