// Matrix3 tests: the identity and the upper-left block taken from a Matrix4 in column-major order.
#include "foundation/Matrix3.h"

#include <gtest/gtest.h>

TEST(Matrix3, IdentityAndBlockOfMatrix4)
{
    const Matrix3 identity;
    const float expectedIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(identity[i], expectedIdentity[i]) << i;

    Matrix4 numbered;
    for (int i = 0; i < 16; ++i)
        numbered[i] = static_cast<float>(i);
    const Matrix3 block(numbered);
    const float expectedBlock[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(block[i], expectedBlock[i]) << i;
    EXPECT_EQ(block(2, 1), numbered(2, 1));
}
