// Vector3 tests: the cross product's handedness, normalisation and the double-precision square root.
#include "foundation/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

// Crossing the x axis with the y axis must give +z, and y with z must give +x. The cross of
// (1,2,3) and (-4,5,0.5) is (-14,-12.5,13), whose dot with (1,2,3) is -14-25+39, exactly 0 in
// float.
TEST(Vector3, CrossIsRightHanded)
{
    const Vector3 z = cross(Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 1.0f);
    const Vector3 x = cross(Vector3(0, 1, 0), Vector3(0, 0, 1));
    EXPECT_EQ(x.x, 1.0f);
    EXPECT_EQ(dot(cross(Vector3(1, 2, 3), Vector3(-4, 5, 0.5f)), Vector3(1, 2, 3)), 0.0f);
}

// (3,0,-4) has length 5, so it normalises to (0.6,0,-0.8). (2,3,6) has length sqrt(4+9+36),
// exactly 7. squareRoot must equal the double square root rounded to float, from zero through tiny
// to huge inputs.
TEST(Vector3, NormalizeAndSquareRoot)
{
    const Vector3 n = normalize(Vector3(3, 0, -4));
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, -0.8f);
    EXPECT_EQ(length(Vector3(2, 3, 6)), 7.0f);

    for (float x : {0.0f, 2.0f, 1e-20f, 3.0e30f})
        EXPECT_EQ(squareRoot(x), static_cast<float>(std::sqrt(static_cast<double>(x)))) << x;
}
