// The camera lent to the light: the light view entered and left around the shadow pass, and the
// light's orbit around the terrain with the clock.
#include "camera/CameraTestSupport.h"

#include "support/TestMatrices.h"

using namespace camera_test;
using tovrin_test::sameMatrix;

TEST(Camera, LightViewIsEnteredAndLeft)
{
    setClock(0.0);
    Camera& camera = recordingCamera({3, 4, 5, 45, 10});
    camera.update();
    const Matrix4 view = camera.view;
    const Matrix4 projection = camera.projection;

    camera.beginLightView();
    const Matrix4 lightView = lookAt(Vector3(12.5f, 1.5f, 72.5f), Vector3(12.5f, 0, 12.5f), Vector3(0, 1, 0));
    const Matrix4 lightProjection(perspective(16.0, 2.0, 40.0, 100.0));
    EXPECT_TRUE(sameMatrix(camera.view, lightView));
    EXPECT_TRUE(sameMatrix(camera.projection, lightProjection));
    EXPECT_TRUE(sameMatrix(camera.lightViewProjection, lightProjection * lightView));
    EXPECT_TRUE(sameMatrix(camera.savedView, view));
    EXPECT_TRUE(sameMatrix(camera.savedProjection, projection));

    // The light looks at the middle of the terrain, which lies between its near and far planes.
    const float target[4] = {12.5f, 0, 12.5f, 1};
    float clip[4];
    transform(camera.lightViewProjection, target, clip);
    EXPECT_NEAR(clip[0] / clip[3], 0.0f, 1e-6f);
    EXPECT_NEAR(clip[1] / clip[3], 0.0f, 1e-6f);
    EXPECT_GT(clip[2] / clip[3], -1.0f);
    EXPECT_LT(clip[2] / clip[3], 1.0f);

    camera.endLightView();
    EXPECT_TRUE(sameMatrix(camera.view, view));
    EXPECT_TRUE(sameMatrix(camera.projection, projection));
    EXPECT_TRUE(sameMatrix(camera.lightViewProjection, lightProjection * lightView));

    // The light moves with the clock, and its view with it.
    setClock(20.0);
    camera.beginLightView();
    camera.endLightView();
    EXPECT_NE(camera.lightViewProjection[12], (lightProjection * lightView)[12]);
}

TEST(Camera, LightCirclesTheTerrain)
{
    const double quarterTurn = 3.14159265358979323846 / 2.0 / 0.045;
    struct Case {
        double time;
        Vector3 expected;
    };
    const Case cases[] = {
        {0.0, {12.5f, 1.5f, 72.5f}},
        {quarterTurn, {72.5f, 30.0f, 12.5f}},
        {2 * quarterTurn, {12.5f, 1.5f, -47.5f}}, // low half of the orbit: height stays 1.5
        {3 * quarterTurn, {-47.5f, 1.5f, 12.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        setClock(c.time);
        const Vector3 p = animatedLightPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
}
