// Vector3: the three-float vector of every geometric computation (positions, directions, axes),
// plus the few vector operations the camera, the scene and the matrix constructions need.
#pragma once

// Three 32-bit floats x, y, z, in that order.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // The zero vector.
    Vector3() = default;
    // (x, y, z).
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
};

// Component-wise sum.
Vector3 operator+(const Vector3& a, const Vector3& b);
// Component-wise difference.
Vector3 operator-(const Vector3& a, const Vector3& b);
// Negation.
Vector3 operator-(const Vector3& v);
// Every component times s.
Vector3 operator*(const Vector3& v, float s);
// Adds b to a in place.
Vector3& operator+=(Vector3& a, const Vector3& b);

// Dot product.
float dot(const Vector3& a, const Vector3& b);
// Cross product a x b.
Vector3 cross(const Vector3& a, const Vector3& b);
// Euclidean length.
float length(const Vector3& v);
// v divided by its length (no test for the zero vector).
Vector3 normalize(const Vector3& v);

// Square root of x, computed in double and rounded to float.
float squareRoot(float x);
