// Matrix4 tests: storage order, product order and the constructions the scene and camera rely on
// (translate, rotate, scale, perspective, lookAt, inverseTranspose), checked against hand values.
#include "foundation/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// M * (x, y, z, w), the way a shader applies an uploaded matrix.
void transform(const Matrix4& m, const float in[4], float out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m(r, 0) * in[0] + m(r, 1) * in[1] + m(r, 2) * in[2] + m(r, 3) * in[3];
}

Matrix4 transposed(const Matrix4& m)
{
    Matrix4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t(r, c) = m(c, r);
    return t;
}

// A matrix with no symmetry, so any mix-up of rows and columns shows.
Matrix4 sample()
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i * i % 7) - 2.5f + 0.25f * static_cast<float>(i);
    return m;
}

void expectNear(const Matrix4& actual, const Matrix4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "index " << i;
}

void expectExact(const Matrix4& actual, const Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual[i], expected[i]) << "index " << i;
}

} // namespace

TEST(Matrix4, IdentityAndDiagonal)
{
    const Matrix4 byDefault;
    const Matrix4 fromOne(1.0f);
    for (int i = 0; i < 16; ++i) {
        const float expected = (i % 5 == 0) ? 1.0f : 0.0f;
        EXPECT_EQ(byDefault[i], expected) << i;
        EXPECT_EQ(fromOne[i], expected) << i;
    }
    const Matrix4 diagonal(2.5f);
    EXPECT_EQ(diagonal(3, 3), 2.5f);
    EXPECT_EQ(diagonal(1, 1), 2.5f);
    EXPECT_EQ(diagonal(1, 2), 0.0f);

    // The identity is neutral on both sides.
    expectExact(byDefault * sample(), sample());
    expectExact(sample() * fromOne, sample());
}

TEST(Matrix4, ProductMultipliesLeftByRight)
{
    // T(1,2,3) * S(2): scale first, then move; S(2) * T(1,2,3): the move is scaled too.
    const Matrix4 t = translate(Matrix4(), Vector3(1, 2, 3));
    const Matrix4 s = scale(Matrix4(), Vector3(2, 2, 2));
    const Matrix4 ts = t * s;
    const Matrix4 st = s * t;
    EXPECT_EQ(ts[0], 2.0f);
    EXPECT_EQ(ts[12], 1.0f);
    EXPECT_EQ(ts[13], 2.0f);
    EXPECT_EQ(ts[14], 3.0f);
    EXPECT_EQ(st[12], 2.0f);
    EXPECT_EQ(st[13], 4.0f);
    EXPECT_EQ(st[14], 6.0f);

    // Row-by-column against a hand computation on two asymmetric matrices.
    const Matrix4 a = sample();
    const Matrix4 b = transposed(sample());
    const Matrix4 ab = a * b;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + r] * b[4 * c + k];
            EXPECT_EQ(ab(r, c), sum) << r << "," << c;
        }
}

TEST(Matrix4, TranslateScaleDivide)
{
    const Matrix4 t = translate(Matrix4(), Vector3(1, 2, 3));
    EXPECT_EQ(t[12], 1.0f);
    EXPECT_EQ(t[13], 2.0f);
    EXPECT_EQ(t[14], 3.0f);
    EXPECT_EQ(t[15], 1.0f);

    // translate multiplies on the right: the offset is taken in the matrix's own axes.
    const Matrix4 scaledThenMoved = translate(scale(Matrix4(), Vector3(2, 3, 4)), Vector3(1, 1, 1));
    EXPECT_EQ(scaledThenMoved[12], 2.0f);
    EXPECT_EQ(scaledThenMoved[13], 3.0f);
    EXPECT_EQ(scaledThenMoved[14], 4.0f);

    // scale touches columns 0-2 only.
    const Matrix4 m = sample();
    const Matrix4 scaled = scale(m, Vector3(2, -1, 0.5f));
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(scaled(r, 0), m(r, 0) * 2.0f);
        EXPECT_EQ(scaled(r, 1), -m(r, 1));
        EXPECT_EQ(scaled(r, 2), m(r, 2) * 0.5f);
        EXPECT_EQ(scaled(r, 3), m(r, 3));
    }

    Matrix4 divided = sample();
    divided /= 4.0f;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(divided[i], sample()[i] / 4.0f);
}

TEST(Matrix4, RotateFollowsTheRightHandRule)
{
    struct Case {
        float angle;
        Vector3 axis;
        float in[4];
        float expected[4];
    };
    const Case cases[] = {
        // 90 degrees about z takes x to y, and y to -x.
        {90, {0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {90, {0, 0, 1}, {0, 1, 0, 0}, {-1, 0, 0, 0}},
        // Axis length does not matter.
        {90, {0, 0, 7.5f}, {1, 0, 0, 0}, {0, 1, 0, 0}},
        // About x: y to z; about y: z to x.
        {90, {1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {90, {0, 2, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}},
        // Negative angle turns the other way.
        {-90, {0, 0, 1}, {1, 0, 0, 0}, {0, -1, 0, 0}},
        // 120 degrees about the diagonal cycles the axes x -> y -> z.
        {120, {1, 1, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {120, {3, 3, 3}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        // Points keep w and a point on the axis stays put.
        {33, {0, 0, 1}, {0, 0, 5, 1}, {0, 0, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " about (" << c.axis.x << "," << c.axis.y << ","
                                        << c.axis.z << ")");
        float out[4];
        transform(rotate(Matrix4(), c.angle, c.axis), c.in, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << "component " << i;
    }

    // Unnormalised and unit axes give the same matrix.
    expectExact(rotate(Matrix4(), 37.0f, Vector3(1, 2, 3)), rotate(Matrix4(), 37.0f, Vector3(2, 4, 6)));

    // rotate multiplies on the right: column 3 of M is kept, columns 0-2 are combined.
    const Matrix4 moved = translate(Matrix4(), Vector3(4, 5, 6));
    const Matrix4 movedAndTurned = rotate(moved, 90.0f, Vector3(0, 0, 1));
    EXPECT_EQ(movedAndTurned[12], 4.0f);
    EXPECT_EQ(movedAndTurned[13], 5.0f);
    EXPECT_EQ(movedAndTurned[14], 6.0f);
    expectNear(movedAndTurned, moved * rotate(Matrix4(), 90.0f, Vector3(0, 0, 1)), 1e-6f);
}

TEST(Matrix4, PerspectiveIsTheGluMatrixInDouble)
{
    const double near = 0.1, far = 100.0;
    const Matrix4d p = perspective(45.0, 1.33, near, far);
    const double f = 1.0 / std::tan(22.5 * 3.14159265358979323846 / 180.0);
    EXPECT_NEAR(p(0, 0), f / 1.33, 1e-12);
    EXPECT_NEAR(p(1, 1), f, 1e-12);
    EXPECT_NEAR(p(2, 2), -(far + near) / (far - near), 1e-12);
    EXPECT_EQ(p.m[11], -1.0);
    EXPECT_NEAR(p.m[14], -2.0 * far * near / (far - near), 1e-12);
    EXPECT_EQ(p.m[15], 0.0);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13})
        EXPECT_EQ(p.m[i], 0.0) << i;

    // The near and far planes land on -1 and +1 in depth.
    for (double z : {near, far}) {
        const double clipZ = p(2, 2) * -z + p(2, 3);
        const double clipW = p(3, 2) * -z;
        EXPECT_NEAR(clipZ / clipW, z == near ? -1.0 : 1.0, 1e-9);
    }

    // Rounded element by element into a Matrix4.
    const Matrix4 rounded(p);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(rounded[i], static_cast<float>(p.m[i]));
}

TEST(Matrix4, LookAt)
{
    // Looking down -z from the origin is no change of view at all.
    expectExact(lookAt(Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0)), Matrix4());

    // Only the direction to the centre matters, and the length of up does not.
    const Vector3 eye(3, 4, 5);
    const Matrix4 view = lookAt(eye, Vector3(3, 4, 4), Vector3(0, 1, 0));
    expectNear(lookAt(eye, Vector3(3, 4, -95), Vector3(0, 9, 0)), view, 1e-6f);

    // The eye goes to the origin and the centre straight ahead, onto -z.
    const Vector3 centre(1, 2, -3);
    const Matrix4 general = lookAt(eye, centre, Vector3(0, 1, 0));
    const float eyePoint[4] = {eye.x, eye.y, eye.z, 1};
    const float centrePoint[4] = {centre.x, centre.y, centre.z, 1};
    float out[4];
    transform(general, eyePoint, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-5f);
    EXPECT_NEAR(out[1], 0.0f, 1e-5f);
    EXPECT_NEAR(out[2], 0.0f, 1e-5f);
    transform(general, centrePoint, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-5f);
    EXPECT_NEAR(out[1], 0.0f, 1e-5f);
    EXPECT_NEAR(out[2], -length(centre - eye), 1e-5f);

    // Looking along +x from (1, 2, 3): world +x is ahead (-z), world +z is to the right (+x).
    const Matrix4 alongX = lookAt(Vector3(1, 2, 3), Vector3(2, 2, 3), Vector3(0, 1, 0));
    const float ahead[4] = {1, 0, 0, 0};
    const float side[4] = {0, 0, 1, 0};
    transform(alongX, ahead, out);
    EXPECT_NEAR(out[2], -1.0f, 1e-6f);
    transform(alongX, side, out);
    EXPECT_NEAR(out[0], 1.0f, 1e-6f);
    EXPECT_EQ(alongX[12], -3.0f);
    EXPECT_EQ(alongX[13], -2.0f);
    EXPECT_EQ(alongX[14], 1.0f);
}

TEST(Matrix4, InverseTranspose)
{
    const Matrix4 trs = scale(rotate(translate(Matrix4(), Vector3(4, -2, 7)), 33.0f, Vector3(1, 2, 0.5f)),
                              Vector3(2, 0.5f, 3));
    expectNear(trs * transposed(inverseTranspose(trs)), Matrix4(), 1e-5f);
    expectNear(transposed(inverseTranspose(trs)) * trs, Matrix4(), 1e-5f);

    // A pure rotation is its own inverse transpose.
    const Matrix4 turn = rotate(Matrix4(), 71.0f, Vector3(-1, 3, 2));
    expectNear(inverseTranspose(turn), turn, 1e-6f);

    // A general matrix, against its inverse.
    const Matrix4 m = sample();
    expectNear(m * transposed(inverseTranspose(m)), Matrix4(), 1e-4f);
}
