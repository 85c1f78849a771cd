// ViewFrustum: the six planes of a clip matrix, taken as sums and differences of its rows (a
// point is inside where -w <= x, y, z <= w), kept in double so that the test errs only by its margin.
#include "scene/ViewFrustum.h"

#include "camera/Camera.h"

#include <cmath>

namespace {

// A sphere counts as outside only this far beyond a plane, relative to its radius and absolute
// (world units): single-precision vertex work may place a surface point slightly off the
// double-precision plane, and a culled instance must never have reached a pixel.
const double relativeMargin = 1e-3;
const double absoluteMargin = 1e-3;

} // namespace

ViewFrustum::ViewFrustum(const Matrix4& clipMatrix)
{
    // Left, right, bottom, top, near, far: row 3 plus or minus row 0, 1, 2.
    for (int side = 0; side < 6; ++side) {
        const int row = side / 2;
        const double sign = side % 2 == 0 ? 1.0 : -1.0;
        double* plane = planes[side];
        for (int column = 0; column < 4; ++column)
            plane[column] = double(clipMatrix(3, column)) + sign * double(clipMatrix(row, column));
        const double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        for (int i = 0; i < 4; ++i)
            plane[i] /= length;
    }
}

ViewFrustum ViewFrustum::ofCamera()
{
    const Camera& camera = Camera::instance();
    return ViewFrustum(camera.projection * camera.view);
}

bool ViewFrustum::excludes(const Vector3& centre, float radius) const
{
    const double reach = double(radius) * (1.0 + relativeMargin) + absoluteMargin;
    for (const double* plane : planes) {
        if (plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3] < -reach)
            return true;
    }
    return false;
}

double ViewFrustum::depthOf(const Vector3& centre, float radius) const
{
    const double* near = planes[4];
    return near[0] * centre.x + near[1] * centre.y + near[2] * centre.z + near[3] - double(radius);
}
