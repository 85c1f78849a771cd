// Matrix4d: the double-precision 4x4 matrix that the perspective construction returns; its user
// rounds it into a Matrix4 (explicit Matrix4 constructor) before uploading it.
#pragma once

// Sixteen doubles, column-major like Matrix4 (row r, column c at index 4*c + r); zero-filled.
struct Matrix4d {
    double m[16] = {};

    // Element at row r, column c.
    double& operator()(int r, int c) { return m[4 * c + r]; }
    double operator()(int r, int c) const { return m[4 * c + r]; }
};
