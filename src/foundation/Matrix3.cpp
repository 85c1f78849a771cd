// Matrix3: the 3x3 block taken out of a Matrix4, as the normal matrix upload needs it.
// Built at every matrix upload of the traversal, from the inverse transpose of view * world.
#include "foundation/Matrix3.h"

Matrix3::Matrix3()
{
    for (int i = 0; i < 9; ++i)
        m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

Matrix3::Matrix3(const Matrix4& source)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            (*this)(r, c) = source(r, c);
}
