// ViewFrustum, the camera volume the mirrored pass culls against: spheres inside, across and
// beyond each side of a perspective view, with the margin that keeps a grazing sphere drawn.
#include "scene/ViewFrustum.h"

#include <gtest/gtest.h>

namespace {

// The program's viewer: 45 degrees vertical, aspect 1.33, near 0.1, far 1000 (as the camera
// builds it), at (10, 2, 30) looking along -z.
ViewFrustum viewerFrustum()
{
    const Matrix4 projection(perspective(45.0, 1.33, 0.1, 1000.0));
    const Matrix4 view = lookAt(Vector3(10, 2, 30), Vector3(10, 2, 29), Vector3(0, 1, 0));
    return ViewFrustum(projection * view);
}

struct SphereCase {
    const char* name;
    Vector3 centre;
    float radius;
    bool excluded;
};

void PrintTo(const SphereCase& row, std::ostream* out) { *out << row.name; }

// At 10 units ahead the view reaches tan(22.5) * 10 = 4.14 up and 5.51 to the side.
const SphereCase sphereCases[] = {
    {"Ahead", Vector3(10, 2, 20), 1.0f, false},
    {"BehindTheViewer", Vector3(10, 2, 35), 1.0f, true},
    {"BehindButReachingPastTheNearPlane", Vector3(10, 2, 30.5f), 1.0f, false},
    {"BeyondTheRightSide", Vector3(17.5f, 2, 20), 1.0f, true},
    {"AcrossTheRightSide", Vector3(16.0f, 2, 20), 1.0f, false},
    {"BeyondTheLeftSide", Vector3(2.5f, 2, 20), 1.0f, true},
    {"AboveTheTop", Vector3(10, 8, 20), 1.0f, true},
    {"BelowTheBottom", Vector3(10, -4, 20), 1.0f, true},
    {"BeyondTheFarPlane", Vector3(10, 2, -975), 1.0f, true},
    // Its edge lies 0.0005 beyond the side: within the margin, so it is kept.
    {"GrazingTheRightSideFromOutside", Vector3(16.6513f, 2, 20), 1.0f, false},
    {"LargeSphereAroundTheViewer", Vector3(10, 2, 30), 50.0f, false},
};

} // namespace

class ViewFrustumTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(ViewFrustumTest, ExcludesOnlySpheresWhollyBeyondOneSide)
{
    const SphereCase& row = GetParam();
    EXPECT_EQ(viewerFrustum().excludes(row.centre, row.radius), row.excluded);
}

INSTANTIATE_TEST_SUITE_P(Spheres, ViewFrustumTest, ::testing::ValuesIn(sphereCases),
                         [](const ::testing::TestParamInfo<SphereCase>& info) { return std::string(info.param.name); });
