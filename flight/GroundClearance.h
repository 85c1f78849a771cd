// GroundClearance: how far the eye must stay above the ground and the water, and the smooth lift
// that keeps it there. The start-up flight and tovrin-flight lift their paths by this one rule.
#pragma once

#include <functional>

class GroundClearance {
public:
    // World height of the ground at (x, z); the water surface is y = 0.
    typedef std::function<float(float x, float z)> GroundHeight;

    // The eye keeps at least this much above ground and water everywhere.
    static constexpr float kClearance = 0.3f;

    explicit GroundClearance(GroundHeight ground) : ground(std::move(ground)) {}

    // The surface (ground or water) right below (x, z).
    double surfaceAt(double x, double z) const;
    // The highest surface within a small disc around (x, z): the near plane and the terrain's
    // triangles reach around the eye, so the point below is not enough.
    double surfaceNear(double x, double z) const;
    // The eye's height after the lift: a smooth maximum of `y` and the lowest allowed height
    // (the clearance and 0.1 to spare above surfaceNear), so the lifted path keeps a continuous
    // slope. Never below either; it adds kFade / 4 where the eye would just touch the limit and
    // nothing where the eye is kFade or more above it.
    double liftedY(double x, double y, double z) const;
    // How far above the limit the lift fades out.
    static constexpr double kFade = 0.5;

private:
    GroundHeight ground;
};
