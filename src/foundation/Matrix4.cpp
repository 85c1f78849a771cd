// Matrix4 and its constructions: the transforms of the scene tree, the camera's view and
// projection, and the normal matrix. Column-major (row r, column c at 4*c + r), single precision,
// except the perspective projection, which is built in double and rounded by its user.
#include "foundation/Matrix4.h"

#include <cmath>

namespace {

// Degrees to radians as the rotation uses it: pi rounded to float, divided by 180.
const double rotationDegreesToRadians = 0.017453293005625408;
// Degrees to radians for the perspective field of view, in double.
const double perspectiveDegreesToRadians = 0.017453292519943295;

// Determinant of the 3x3 block of m that remains without row skipRow and column skipColumn.
float minorDeterminant(const Matrix4& m, int skipRow, int skipColumn)
{
    int rows[3];
    int columns[3];
    for (int i = 0, r = 0; i < 4; ++i)
        if (i != skipRow)
            rows[r++] = i;
    for (int i = 0, c = 0; i < 4; ++i)
        if (i != skipColumn)
            columns[c++] = i;
    auto at = [&](int r, int c) { return m(rows[r], columns[c]); };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1))
         - at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0))
         + at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

} // namespace

Matrix4::Matrix4() : Matrix4(1.0f) {}

Matrix4::Matrix4(float d)
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = m[5] = m[10] = m[15] = d;
}

Matrix4::Matrix4(const Matrix4d& source)
{
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(source.m[i]);
}

Matrix4& Matrix4::operator/=(float s)
{
    for (float& element : m)
        element /= s;
    return *this;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 result(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, c);
            result(r, c) = sum;
        }
    return result;
}

Matrix4 translate(const Matrix4& m, const Vector3& t)
{
    Matrix4 result = m;
    for (int r = 0; r < 4; ++r)
        result(r, 3) = t.x * m(r, 0) + t.y * m(r, 1) + t.z * m(r, 2) + m(r, 3);
    return result;
}

Matrix4 rotate(const Matrix4& m, float angleDegrees, const Vector3& axis)
{
    const float radians = static_cast<float>(angleDegrees * rotationDegreesToRadians);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float k = 1.0f - c;
    const Vector3 a = normalize(axis);
    const float x = a.x, y = a.y, z = a.z;

    // The rotation block R (row, column), as glRotate defines it.
    const float R[3][3] = {
        {c + x * x * k, x * y * k - z * s, x * z * k + y * s},
        {x * y * k + z * s, c + y * y * k, y * z * k - x * s},
        {x * z * k - y * s, y * z * k + x * s, c + z * z * k},
    };

    Matrix4 result = m;
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 4; ++r)
            result(r, col) = m(r, 0) * R[0][col] + m(r, 1) * R[1][col] + m(r, 2) * R[2][col];
    return result;
}

Matrix4 scale(const Matrix4& m, const Vector3& s)
{
    Matrix4 result = m;
    const float factors[3] = {s.x, s.y, s.z};
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 4; ++r)
            result(r, col) = m(r, col) * factors[col];
    return result;
}

Matrix4d perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    const double range = std::tan(fovyDegrees / 2.0 * perspectiveDegreesToRadians) * zNear;
    const double right = range * aspect;
    const double left = -right;
    Matrix4d result;
    result(0, 0) = 2.0 * zNear / (right - left);
    result(1, 1) = 2.0 * zNear / (range - (-range));
    result(2, 2) = -(zFar + zNear) / (zFar - zNear);
    result(3, 2) = -1.0;
    result(2, 3) = -(2.0 * zFar * zNear) / (zFar - zNear);
    return result;
}

Matrix4 lookAt(const Vector3& eye, const Vector3& centre, const Vector3& up)
{
    const Vector3 f = normalize(centre - eye);
    const Vector3 u0 = normalize(up);
    const Vector3 s = normalize(cross(f, u0));
    const Vector3 u = cross(s, f);

    Matrix4 result;
    result(0, 0) = s.x;
    result(0, 1) = s.y;
    result(0, 2) = s.z;
    result(1, 0) = u.x;
    result(1, 1) = u.y;
    result(1, 2) = u.z;
    result(2, 0) = -f.x;
    result(2, 1) = -f.y;
    result(2, 2) = -f.z;
    return translate(result, -eye);
}

Matrix4 inverseTranspose(const Matrix4& m)
{
    Matrix4 cofactors(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            const float sign = ((r + c) % 2 == 0) ? 1.0f : -1.0f;
            cofactors(r, c) = sign * minorDeterminant(m, r, c);
        }

    // Expansion along column 0.
    float determinant = 0.0f;
    for (int r = 0; r < 4; ++r)
        determinant += m(r, 0) * cofactors(r, 0);

    cofactors /= determinant;
    return cofactors;
}
