// The placement of one plant instance from its seven rand() draws, worked out by hand for a table
// of draws: position, the turn about one coordinate axis, and the draws that give no turn.
#include "app/PipelineAssembly.h"

#include "support/TestMatrices.h"

#include <gtest/gtest.h>

#include <cmath>

using tovrin_test::sameMatrix;

namespace {

struct PlantCase {
    const char* what;
    int run;           // 0 .. 3
    int i;             // instance number within the run
    PlantDraws draws;  // a, b, c, angle, z, y, x
    float x, y, z;     // expected position
    int axis;          // expected rotation axis: 0 x, 1 y, 2 z, -1 none
    float degrees;     // expected rotation angle about it
};

// Positions by hand: x0 + 0.002 (x % 100) + i / 10, 1.5 + 0.01 (y % m), z0 + 0.002 (z % 100) + (i % 3) / (i % 6 + 1),
// with real quotients of the instance number.
const PlantCase plantCases[] = {
    {"run 1 instance 0, draws 0 0 1 15 0 0 0", 0, 0, {0, 0, 1, 15, 0, 0, 0}, 9.5f, 1.5f, 8.8f, -1, 0.0f},
    {"draws beyond their ranges wrap", 0, 0, {100, 200, 301, 45, 100, 10, 100}, 9.5f, 1.5f, 8.8f, -1, 0.0f},
    {"axis (0, 0, 0) keeps the plant upright", 0, 0, {0, 0, 0, 29, 0, 0, 0}, 9.5f, 1.5f, 8.8f, -1, 0.0f},
    {"third draw is x, angle -15", 1, 17, {0, 0, 7, 0, 150, 37, 299}, 10.398f, 1.67f, 14.233333f, 0, -15.0f},
    {"second draw is y", 2, 23, {0, 42, 0, 20, 3, 5, 0}, 10.8f, 1.55f, 14.839333f, 1, 5.0f},
    {"first draw is z, angle 14", 3, 5, {3, 0, 0, 29, 0, 39, 1}, 9.002f, 1.69f, 15.533333f, 2, 14.0f},
    {"last instance of run 1", 0, 62, {0, 0, 1, 15, 99, 9, 99}, 15.898f, 1.59f, 9.664667f, -1, 0.0f},
};

TEST(PlantInstanceTest, PlacesAndTurnsAnInstanceFromItsSevenDraws)
{
    for (const PlantCase& c : plantCases) {
        SCOPED_TRACE(c.what);
        const Matrix4 m = plantInstance(plantRuns[c.run], c.i, c.draws);
        EXPECT_NEAR(m(0, 3), c.x, 1e-5);
        EXPECT_NEAR(m(1, 3), c.y, 1e-5);
        EXPECT_NEAR(m(2, 3), c.z, 1e-5);

        // The expected turn about one coordinate axis, counter-clockwise.
        const double radians = c.degrees * std::acos(-1.0) / 180.0;
        const double cs = std::cos(radians), sn = std::sin(radians);
        double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        if (c.axis >= 0) {
            const int p = (c.axis + 1) % 3, q = (c.axis + 2) % 3;
            rotation[p][p] = cs;
            rotation[p][q] = -sn;
            rotation[q][p] = sn;
            rotation[q][q] = cs;
        }
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 3; ++col) {
                const double expected = r < 3 ? rotation[r][col] : 0.0;
                EXPECT_NEAR(m(r, col), expected, 1e-6) << "row " << r << ", column " << col;
                EXPECT_FALSE(std::isnan(m(r, col)));
            }
        }
        EXPECT_EQ(m(3, 3), 1.0f);
    }

    // The documented case holds exactly: single-precision 8.8 and no trace of a rotation.
    Matrix4 expected;
    expected(0, 3) = 9.5f;
    expected(1, 3) = 1.5f;
    expected(2, 3) = 8.8f;
    EXPECT_TRUE(sameMatrix(plantInstance(plantRuns[0], 0, plantCases[0].draws), expected));
}

} // namespace
