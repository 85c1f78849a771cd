// Vector3 operations: the arithmetic behind camera motion, look-at views and rotation axes.
// Everything is single precision except the square root, which goes through double.
#include "foundation/Vector3.h"

#include <cmath>

Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }

Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }

Vector3 operator-(const Vector3& v) { return Vector3(-v.x, -v.y, -v.z); }

Vector3 operator*(const Vector3& v, float s) { return Vector3(v.x * s, v.y * s, v.z * s); }

Vector3& operator+=(Vector3& a, const Vector3& b)
{
    a = a + b;
    return a;
}

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float length(const Vector3& v) { return squareRoot(dot(v, v)); }

Vector3 normalize(const Vector3& v)
{
    const float len = length(v);
    return Vector3(v.x / len, v.y / len, v.z / len);
}

float squareRoot(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
