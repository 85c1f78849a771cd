// SmoothingSpline: Reinsch's construction. With h the gaps between times, Q the second-difference
// matrix (n x n-2) and R the tridiagonal matrix of the spline's bending, the second derivatives
// solve (R + stiffness Q'Q) bend = Q'values, a symmetric positive definite system with two
// bands either side, which LAPACK's banded Cholesky (dpbsv) solves; the curve's values are then
// values - stiffness Q bend.
#include "SmoothingSpline.h"

#include <algorithm>
#include <stdexcept>

extern "C" void dpbsv_(const char* uplo, const int* n, const int* kd, const int* nrhs, double* ab, const int* ldab,
                       double* b, const int* ldb, int* info);

SmoothingSpline::SmoothingSpline(std::vector<double> keyTimes, const std::vector<double>& values, double stiffness)
    : times(std::move(keyTimes)), fitted(values), bend(values.size(), 0.0)
{
    const int n = static_cast<int>(times.size());
    const int inner = n - 2;
    if (inner <= 0)
        return;  // two values: the straight line through them
    std::vector<double> h(n - 1);
    for (int i = 0; i + 1 < n; ++i)
        h[i] = times[i + 1] - times[i];
    // Column j of Q (inner knot j + 1) has 1/h[j] at row j, -1/h[j] - 1/h[j+1] at j + 1, 1/h[j+1] at j + 2.
    const auto q = [&](int row, int column) {
        if (row == column)
            return 1.0 / h[column];
        if (row == column + 1)
            return -1.0 / h[column] - 1.0 / h[column + 1];
        if (row == column + 2)
            return 1.0 / h[column + 1];
        return 0.0;
    };
    // Upper band storage, column by column: entry (i, j), i <= j, at [2 + i - j + 3 j].
    const int bands = 2, rows = 3;
    std::vector<double> matrix(static_cast<size_t>(rows) * inner, 0.0);
    std::vector<double> bends(inner);
    for (int j = 0; j < inner; ++j) {
        for (int i = std::max(0, j - bands); i <= j; ++i) {
            double qq = 0.0;
            for (int row = j; row <= i + 2; ++row)
                qq += q(row, i) * q(row, j);
            double r = 0.0;
            if (i == j)
                r = (h[j] + h[j + 1]) / 3.0;
            else if (i == j - 1)
                r = h[j] / 6.0;
            matrix[bands + i - j + rows * j] = r + stiffness * qq;
        }
        bends[j] = (values[j + 2] - values[j + 1]) / h[j + 1] - (values[j + 1] - values[j]) / h[j];
    }
    const int one = 1;
    int info = 0;
    dpbsv_("U", &inner, &bands, &one, matrix.data(), &rows, bends.data(), &inner, &info);
    if (info != 0)
        throw std::runtime_error("the smoothing spline's system is singular");
    for (int j = 0; j < inner; ++j)
        bend[j + 1] = bends[j];
    for (int i = 0; i < n; ++i) {
        double qBend = 0.0;
        for (int j = std::max(0, i - 2); j <= std::min(inner - 1, i); ++j)
            qBend += q(i, j) * bends[j];
        fitted[i] = values[i] - stiffness * qBend;
    }
}

double SmoothingSpline::at(double time) const
{
    const int n = static_cast<int>(times.size());
    const int i = std::clamp(static_cast<int>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1, 0,
                             n - 2);
    const double h = times[i + 1] - times[i];
    if (time < times[i] || time > times[i + 1]) {
        // Beyond the ends the natural spline is straight: its slope at the end it left.
        const bool before = time < times[i];
        const int end = before ? i : i + 1;
        const double slope = (fitted[i + 1] - fitted[i]) / h + (before ? -h * (2 * bend[i] + bend[i + 1]) / 6.0
                                                                       : h * (bend[i] + 2 * bend[i + 1]) / 6.0);
        return fitted[end] + slope * (time - times[end]);
    }
    const double a = time - times[i], b = times[i + 1] - time;
    return (a * fitted[i + 1] + b * fitted[i]) / h -
           a * b / 6.0 * ((1.0 + a / h) * bend[i + 1] + (1.0 + b / h) * bend[i]);
}
