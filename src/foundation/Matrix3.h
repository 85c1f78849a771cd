// Matrix3: the single-precision 3x3 matrix, column-major; in the frame it carries the normal
// matrix, the upper-left block of the inverse transpose of view * world.
#pragma once

#include "foundation/Matrix4.h"

// Nine 32-bit floats; row r, column c at index 3*c + r.
struct Matrix3 {
    float m[9];

    // The identity.
    Matrix3();
    // The upper-left 3x3 block of source (rows 0-2 of columns 0-2).
    explicit Matrix3(const Matrix4& source);

    // Element by storage index 0..8.
    float& operator[](int index) { return m[index]; }
    float operator[](int index) const { return m[index]; }
    // Element at row r, column c.
    float& operator()(int r, int c) { return m[3 * c + r]; }
    float operator()(int r, int c) const { return m[3 * c + r]; }
    // The nine floats in upload order, for glUniformMatrix3fv(..., GL_FALSE, data()).
    const float* data() const { return m; }
};
