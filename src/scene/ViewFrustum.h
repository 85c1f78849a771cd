// ViewFrustum: the volume a camera sees, as the six planes of its clip matrix, and the test that
// tells when a bounding sphere lies wholly outside it: what the mirrored pass leaves undrawn.
#pragma once

#include "foundation/Matrix4.h"
#include "foundation/Vector3.h"

class ViewFrustum {
public:
    // The volume of `clipMatrix` (projection * view, column-major as uploaded).
    explicit ViewFrustum(const Matrix4& clipMatrix);
    // The volume the camera's projection and view give now.
    static ViewFrustum ofCamera();

    // True when the sphere lies wholly beyond one of the six planes.
    bool excludes(const Vector3& centre, float radius) const;
    // How far the sphere's nearest point lies beyond the near plane, along the view (world units).
    double depthOf(const Vector3& centre, float radius) const;

private:
    double planes[6][4]; // inside where a x + b y + c z + d >= 0; (a, b, c) of unit length
};
