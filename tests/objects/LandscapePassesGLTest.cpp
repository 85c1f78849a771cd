// The landscape passes drawn with the real programs of the run directory and the generated
// textures: the sky whole in the main pass and cut at the horizon in the mirrored scene, and the
// shadow-map convention of the light-view pass (what the terrain writes, what sky and marker leave out).
#include "support/GLTestContext.h"
#include "support/RunPrograms.h"
#include "support/TestPaths.h"

#include "platform/WindowLayer.h"
#include "camera/Camera.h"
#include "foundation/Matrix4.h"
#include "objects/SceneObject_LightSphere.h"
#include "objects/SceneObject_Skysphere.h"
#include "objects/SceneObject_Terrain.h"
#include "objects/SceneObject_Water.h"
#include "resources/TextureManager.h"
#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_RenderFromLight.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using tovrin_test::GLTest;

// The sky drawn with the real program into a small target, seen horizontally from the origin
// (the camera's first view): the main pass must cover every pixel; the mirrored scene (the
// water's mirror, front faces culled, clip distance 0 on) only the lower half of the image,
// where the reflection of the sky above the horizon belongs.
class SkyPassesGLTest : public GLTest {
protected:
    static constexpr int size = 32;

    void SetUp() override
    {
        GLTest::SetUp();
        tovrin_test::buildRunPrograms();
        ASSERT_TRUE(TextureManager::instance().loadTexture(
            "skysphere", tovrin_test::runDir() + "/textures/skysphere2.jpg", true));
        // Built here, once the context exists.
        sky = std::make_unique<SceneObject_Skysphere>();
        sky->setLocalMatrix(scale(Matrix4(), Vector3(100, 100, 100)) * rotate(Matrix4(), 270, Vector3(1, 0, 0)));
        target = std::make_unique<SceneObject_FBO>(size, size, "sky_probe", false);
        target->addChild(sky.get());
        Camera::instance();
    }

    // Rows of the target, bottom first, each marked true where every pixel is covered.
    std::vector<bool> coveredRows()
    {
        const GLint unit = TextureManager::instance().bindTexture("sky_probe");
        glActiveTexture(GL_TEXTURE0 + unit);
        std::vector<unsigned char> rgba(size * size * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        TextureManager::instance().releaseTexture("sky_probe");
        std::vector<bool> rows(size, true);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const unsigned char* pixel = &rgba[4 * (y * size + x)];
                if (pixel[0] + pixel[1] + pixel[2] == 0)
                    rows[y] = false;
            }
        return rows;
    }

    std::unique_ptr<SceneObject_Skysphere> sky;
    std::unique_ptr<SceneObject_FBO> target;
};

TEST_F(SkyPassesGLTest, MainPassCoversTheWholeView)
{
    // At the water's level: from above it the sky leaves out what the water will cover (see
    // SkyAndWaterGLTest below).
    const Vector3 position = Camera::instance().position;
    Camera::instance().position.y = 0.0f;
    target->traverse(Matrix4(), MainPass);
    Camera::instance().position = position;
    const std::vector<bool> rows = coveredRows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), true), size);
}

TEST_F(SkyPassesGLTest, MirroredSceneShowsOnlyTheSkyAboveTheHorizon)
{
    glCullFace(GL_FRONT);
    glEnable(GL_CLIP_DISTANCE0);
    target->traverse(scale(Matrix4(), Vector3(1, -1, 1)), ReflectionPass);
    glDisable(GL_CLIP_DISTANCE0);
    glCullFace(GL_BACK);

    const std::vector<bool> rows = coveredRows();
    EXPECT_TRUE(rows.front()) << "the reflected sky is missing";
    EXPECT_FALSE(rows.back()) << "sky from below the horizon is mirrored";
}

// The sky and the water drawn as the main pass draws them, with the real programs, from poses
// above the water, at its edge, high up and below it. The sky leaves out what the water hides
// below the horizon; every pixel must still be covered by one or the other.
struct SkyAndWaterPose {
    const char* name;
    Vector3 eye;
    Vector3 direction;
    Vector3 up;
};

// Test listings show the row's name.
void PrintTo(const SkyAndWaterPose& row, std::ostream* out) { *out << row.name; }

class SkyAndWaterGLTest : public GLTest, public ::testing::WithParamInterface<SkyAndWaterPose> {
protected:
    static constexpr int width = 64;
    static constexpr int height = 48;

    void SetUp() override
    {
        GLTest::SetUp();
        tovrin_test::buildRunPrograms();
        const std::string textures = tovrin_test::runDir() + "/textures/";
        ASSERT_TRUE(TextureManager::instance().loadTexture("skysphere", textures + "skysphere2.jpg", true));
        ASSERT_TRUE(TextureManager::instance().loadTexture("water_bump", textures + "waterBump2.JPG", true));
        // What the water reads; their contents do not matter here, only that they exist.
        reflection = std::make_unique<SceneObject_FBO>(16, 16, "scene_reflection", false);
        refraction = std::make_unique<SceneObject_FBO>(16, 16, "scene_refraction", false);
        shadowMap = std::make_unique<SceneObject_FBO>(16, 16, "fbo_light_color", true);
        sky = std::make_unique<SceneObject_Skysphere>();
        sky->setLocalMatrix(scale(Matrix4(), Vector3(100, 100, 100)) * rotate(Matrix4(), 270, Vector3(1, 0, 0)));
        water = std::make_unique<SceneObject_Water>();
        water->setLocalMatrix(scale(Matrix4(), Vector3(1, -1, 1)));
        target = std::make_unique<SceneObject_FBO>(width, height, "sky_and_water", false);
        target->addChild(sky.get());
        target->addChild(water.get());
        // The camera is shared by every test of the process: its pose is put back afterwards.
        savedPosition = Camera::instance().position;
        savedView = Camera::instance().view;
        // The state the program sets at start-up.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
    }

    void TearDown() override
    {
        Camera::instance().position = savedPosition;
        Camera::instance().view = savedView;
        GLTest::TearDown();
    }

    // Pixels of the target that neither the sky nor the water drew: their depth is still the
    // cleared 1.0 (the sky lies just inside the far plane).
    int uncoveredPixels()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
        std::vector<float> depth(width * height);
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return static_cast<int>(std::count(depth.begin(), depth.end(), 1.0f));
    }

    std::unique_ptr<SceneObject_FBO> reflection;
    std::unique_ptr<SceneObject_FBO> refraction;
    std::unique_ptr<SceneObject_FBO> shadowMap;
    std::unique_ptr<SceneObject_Skysphere> sky;
    std::unique_ptr<SceneObject_Water> water;
    std::unique_ptr<SceneObject_FBO> target;
    Vector3 savedPosition;
    Matrix4 savedView;
};

TEST_P(SkyAndWaterGLTest, EveryPixelShowsSkyOrWater)
{
    const SkyAndWaterPose& row = GetParam();
    Camera& camera = Camera::instance();
    camera.position = row.eye;
    camera.view = lookAt(row.eye, row.eye + row.direction, row.up);

    target->traverse(Matrix4(), MainPass);

    EXPECT_EQ(uncoveredPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, SkyAndWaterGLTest,
    ::testing::Values(
        SkyAndWaterPose{"OverTheIslandLookingAhead", Vector3(12.5f, 4.2f, 50.0f), Vector3(0.0f, -0.06f, -1.0f),
                        Vector3(0, 1, 0)},
        SkyAndWaterPose{"StraightDown", Vector3(12.5f, 20.0f, 12.5f), Vector3(0, -1, 0), Vector3(0, 0, -1)},
        SkyAndWaterPose{"JustAboveTheWater", Vector3(0.0f, 0.3f, 0.0f), Vector3(1.0f, -1.0f, 0.0f), Vector3(0, 1, 0)},
        SkyAndWaterPose{"LookingOverTheSquaresEdge", Vector3(90.0f, 25.0f, 0.0f), Vector3(1.0f, -0.6f, 0.0f),
                        Vector3(0, 1, 0)},
        SkyAndWaterPose{"LookingAlongTheEdge", Vector3(95.0f, 8.0f, 0.0f), Vector3(0.0f, -0.4f, 1.0f),
                        Vector3(0, 1, 0)},
        SkyAndWaterPose{"HighEnoughForTheFarPlane", Vector3(0.0f, 80.0f, 0.0f), Vector3(1.0f, -1.2f, 0.0f),
                        Vector3(0, 1, 0)},
        SkyAndWaterPose{"BelowTheWater", Vector3(5.0f, -2.0f, 5.0f), Vector3(0.3f, -1.0f, 0.0f), Vector3(0, 1, 0)}),
    [](const ::testing::TestParamInfo<SkyAndWaterPose>& info) { return info.param.name; });

// The light-view pass as the pipeline draws it: a float target "fbo_light_color" holding the
// light-view node, with the real programs, the generated textures and the real nodes beneath.
class LightViewPassGLTest : public GLTest {
protected:
    // A smaller target than the program's 8192 x 2048; the convention does not depend on its size.
    static constexpr int width = 1024;
    static constexpr int height = 256;

    void SetUp() override
    {
        GLTest::SetUp();
        // As at start-up: a program is current before the first node draws.
        tovrin_test::buildRunPrograms();
        const std::string textures = tovrin_test::runDir() + "/textures/";
        TextureManager& manager = TextureManager::instance();
        const struct {
            const char* name;
            const char* file;
            bool srgb;
        } files[] = {
            {"skysphere", "skysphere2.jpg", true},         {"heightmap", "level1.png", false},
            {"terrain_detail1", "terrain_gras.jpg", true}, {"terrain_detail1_normal", "terrain_gras_normal.jpg", false},
            {"terrain_detail1_bump", "terrain_gras_bump.jpg", false},
            {"terrain_detail2", "terrain_sand.jpg", true}, {"terrain_detail2_normal", "terrain_sand_normal.jpg", false},
            {"terrain_detail2_bump", "terrain_sand_bump.jpg", false},
            {"terrain_detail3", "stone09.jpg", true},      {"terrain_detail3_normal", "stone09n.jpg", false},
            {"terrain_detail3_bump", "stone09b.jpg", false},
        };
        for (const auto& file : files)
            ASSERT_TRUE(manager.loadTexture(file.name, textures + file.file, file.srgb)) << file.file;
        target = std::make_unique<SceneObject_FBO>(width, height, "fbo_light_color", true);
        target->addChild(&lightView);
    }

    // Draws what hangs under the light-view node from the light at the given clock time and
    // returns the red channel of the shadow map, bottom row first.
    std::vector<float> drawFromLight(double time)
    {
        glfwSetTime(time);
        Camera::instance();
        target->traverse(Matrix4(), MainPass);

        const GLint unit = TextureManager::instance().bindTexture("fbo_light_color");
        glActiveTexture(GL_TEXTURE0 + unit);
        std::vector<float> rgba(static_cast<size_t>(width) * height * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
        TextureManager::instance().releaseTexture("fbo_light_color");
        std::vector<float> red(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < red.size(); ++i)
            red[i] = rgba[4 * i];
        return red;
    }

    std::unique_ptr<SceneObject_FBO> target;
    SceneObject_RenderFromLight lightView;
};

// Neither the sky around the viewer nor the marker at the light itself may cast a shadow: the
// map stays at its cleared 1.0, the far plane, which reads as "no occluder".
TEST_F(LightViewPassGLTest, SkyAndLightMarkerLeaveTheShadowMapEmpty)
{
    SceneObject_Skysphere sky;
    sky.setLocalMatrix(scale(Matrix4(), Vector3(100, 100, 100)) * rotate(Matrix4(), 270, Vector3(1, 0, 0)));
    SceneObject_LightSphere marker;
    lightView.addChild(&sky);
    lightView.addChild(&marker);

    for (double time : {0.0, 20.0, 60.0}) {
        const std::vector<float> red = drawFromLight(time);
        EXPECT_EQ(*std::min_element(red.begin(), red.end()), 1.0f) << "at " << time << " s";
    }
}

// The terrain writes its depth along the light's view axis over the far distance 100: between
// the light's near plane (40) and far plane (100), so between 0.4 and 1, nearer where it
// faces the light's position; texels it leaves keep 1.0.
TEST_F(LightViewPassGLTest, TerrainWritesLightDepthOverFarDistance)
{
    SceneObject_Terrain terrain;
    terrain.setLocalMatrix(scale(Matrix4(), Vector3(25, 25, 25)));
    lightView.addChild(&terrain);

    const std::vector<float> red = drawFromLight(20.0);
    size_t covered = 0;
    for (float value : red) {
        ASSERT_GE(value, 0.4f);
        ASSERT_LE(value, 1.0f);
        if (value < 1.0f)
            ++covered;
    }
    EXPECT_GT(covered, red.size() / 100) << "the island casts no shadow";
    EXPECT_LT(covered, red.size()) << "no texel was left free";
}
