// Matrix4: the single-precision 4x4 matrix of every transform in the scene tree and camera, stored
// column-major exactly as it is uploaded (transpose flag false), plus its constructions.
// Angles are in degrees; a point is transformed as M * (x, y, z, 1).
#pragma once

#include "foundation/Matrix4d.h"
#include "foundation/Vector3.h"

// Sixteen 32-bit floats; row r, column c at index 4*c + r; column 3 holds the translation.
struct Matrix4 {
    float m[16];

    // The identity.
    Matrix4();
    // d on the diagonal, 0 elsewhere (1 gives the identity).
    explicit Matrix4(float d);
    // Each double element rounded to float.
    explicit Matrix4(const Matrix4d& source);

    // Element by storage index 0..15.
    float& operator[](int index) { return m[index]; }
    float operator[](int index) const { return m[index]; }
    // Element at row r, column c.
    float& operator()(int r, int c) { return m[4 * c + r]; }
    float operator()(int r, int c) const { return m[4 * c + r]; }
    // The sixteen floats in upload order, for glUniformMatrix4fv(..., GL_FALSE, data()).
    const float* data() const { return m; }

    // Divides every element by s, in place.
    Matrix4& operator/=(float s);
};

// The product a * b, in single precision.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

// m * T(t): column 3 becomes t.x*col0 + t.y*col1 + t.z*col2 + col3 (as glTranslate).
Matrix4 translate(const Matrix4& m, const Vector3& t);
// m * R(angle, axis), angle in degrees, counter-clockwise about the normalised axis (as glRotate).
Matrix4 rotate(const Matrix4& m, float angleDegrees, const Vector3& axis);
// m * S(s): columns 0, 1, 2 multiplied by s.x, s.y, s.z (as glScale).
Matrix4 scale(const Matrix4& m, const Vector3& s);
// The gluPerspective projection, in double precision; field of view in y in degrees.
Matrix4d perspective(double fovyDegrees, double aspect, double zNear, double zFar);
// The gluLookAt view from eye towards centre, with up roughly upwards.
Matrix4 lookAt(const Vector3& eye, const Vector3& centre, const Vector3& up);
// The transpose of the inverse, by cofactors over the determinant (singular input gives inf/NaN).
Matrix4 inverseTranspose(const Matrix4& m);
