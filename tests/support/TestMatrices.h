// Exact comparison of matrices in tests: all sixteen floats equal, the first difference reported.
#pragma once

#include "foundation/Matrix4.h"

#include <gtest/gtest.h>

namespace tovrin_test {

// Success when every element of actual equals the one of expected (a NaN never does).
inline ::testing::AssertionResult sameMatrix(const Matrix4& actual, const Matrix4& expected)
{
    for (int k = 0; k < 16; ++k) {
        if (actual[k] != expected[k])
            return ::testing::AssertionFailure() << "element " << k << " is " << actual[k] << ", not " << expected[k];
    }
    return ::testing::AssertionSuccess();
}

} // namespace tovrin_test
