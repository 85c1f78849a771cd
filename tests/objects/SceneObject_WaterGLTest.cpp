// Water node in a real GL context: the 80-byte square, reflection mode while its children are
// drawn and normal state after it, the three or four textures of the surface, and a light-view
// pass in which it changes nothing.
#include "objects/ObjectsGLFixture.h"

#include "objects/SceneObject_LightSphere.h"
#include "objects/SceneObject_Water.h"

#include <algorithm>

using namespace objects_test;

namespace {

// After the water node: the program lock open, the stack empty and "base" current, as before it.
void expectBaseProgramUnlocked()
{
    const ShaderManager& shaders = ShaderManager::instance();
    EXPECT_FALSE(shaders.locked);
    EXPECT_TRUE(shaders.programStack.empty());
    EXPECT_EQ(shaders.names[static_cast<size_t>(shaders.currentIndex)], "base");
    GLint programInUse = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programInUse);
    EXPECT_EQ(static_cast<GLuint>(programInUse), programNamed("base"));
}

} // namespace

class SceneObject_WaterGLTest : public ObjectsGLTest {};

TEST_F(SceneObject_WaterGLTest, UploadsFourPositionsThenFourTextureCoordinates)
{
    SceneObject_Water water;

    const BufferShape shape = bufferShape(water.vertexBuffer);
    EXPECT_EQ(shape.size, 80);
    EXPECT_EQ(shape.usage, GL_STATIC_DRAW);

    const std::vector<float> data = bufferContents<float>(water.vertexBuffer);
    ASSERT_EQ(data.size(), 20u);
    struct VertexCase {
        float x, y, z, u, v;
    };
    const VertexCase corners[] = {
        {-100.0f, 0.0f, -100.0f, 0.0f, 0.0f},
        {-100.0f, 0.0f, 100.0f, 0.0f, 100.0f},
        {100.0f, 0.0f, -100.0f, 100.0f, 0.0f},
        {100.0f, 0.0f, 100.0f, 100.0f, 100.0f},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data[3 * i + 0], corners[i].x);
        EXPECT_EQ(data[3 * i + 1], corners[i].y);
        EXPECT_EQ(data[3 * i + 2], corners[i].z);
        EXPECT_EQ(data[12 + 2 * i + 0], corners[i].u);
        EXPECT_EQ(data[12 + 2 * i + 1], corners[i].v);
    }

    // The construction message keeps the text log readers know, misnamed as it is.
    const std::vector<std::string> log = logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "DEBUG SceneObject_SimpleTriangle created"), log.end());
}

// Children see front-face culling, clip distance 0, the locked reflection program and pass 1;
// afterwards the node sets back-face culling and clip distance off (whatever was set before),
// clears the lock and pops back to the program current before it.
TEST_F(SceneObject_WaterGLTest, ChildrenDrawInReflectionModeAndNormalStateFollows)
{
    registerWaterProgram(false);
    SceneObject_Water water;
    CaptureNode reflection;
    ProbeNode probe;
    SceneObject_LightSphere lockRespectingChild;
    water.addChild(&reflection);
    reflection.addChild(&probe);
    reflection.addChild(&lockRespectingChild);
    Target window;
    window.bindAndClear();
    glCullFace(GL_FRONT_AND_BACK);

    water.traverse(Matrix4(), MainPass);

    ASSERT_EQ(probe.records.size(), 1u);
    const ProbeRecord& inside = probe.records[0];
    EXPECT_EQ(inside.pass, ReflectionPass);
    EXPECT_EQ(inside.cullFaceMode, GL_FRONT);
    EXPECT_TRUE(inside.clipDistance0);
    EXPECT_TRUE(inside.locked);
    EXPECT_EQ(inside.currentProgram, "phong_shader-reflection");
    EXPECT_EQ(static_cast<GLuint>(inside.programInUse), programNamed("phong_shader-reflection"));
    EXPECT_EQ(inside.stackDepth, 1u);
    EXPECT_EQ(reflection.target.centre(), signatures().at("phong_shader-reflection"));

    GLint cullFaceMode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode);
    EXPECT_EQ(cullFaceMode, GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_DISTANCE0));
    expectBaseProgramUnlocked();
}

struct SurfaceCase {
    const char* name;
    bool programHasShadowMap;
    int texturesUsed;
    Colour surface; // red from the reflection, green from the refraction (or the shadow map), blue from the bump
};

// Test listings show the row's name.
void PrintTo(const SurfaceCase& row, std::ostream* out) { *out << row.name; }

class WaterSurfaceGLTest : public ObjectsGLTest, public ::testing::WithParamInterface<SurfaceCase> {};

// The surface samples reflection, refraction and bump, plus the shadow map only if the program
// declares it; every unit taken is given back, in the order of release.
TEST_P(WaterSurfaceGLTest, BindsTheShadowMapOnlyForAProgramThatSamplesIt)
{
    const SurfaceCase& row = GetParam();
    registerWaterProgram(row.programHasShadowMap);
    SceneObject_Water water;
    Target window;
    window.bindAndClear();
    TextureManager& textures = TextureManager::instance();
    const std::vector<GLint> freeBefore(textures.freeUnits.begin(), textures.freeUnits.end());

    water.traverse(Matrix4(), MainPass);

    EXPECT_EQ(window.centre(), row.surface);
    EXPECT_EQ(window.pixel(0, 0), row.surface);
    EXPECT_EQ(window.pixel(targetSize - 1, targetSize - 1), row.surface);

    std::vector<std::pair<std::string, std::string>> samplers = {
        {"reflection_texture", "scene_reflection"},
        {"refraction_texture", "scene_refraction"},
        {"water_texture", "water_bump"},
    };
    if (row.programHasShadowMap)
        samplers.push_back({"shadowmap", "fbo_light_color"});
    for (const auto& sampler : samplers) {
        SCOPED_TRACE(sampler.first);
        EXPECT_EQ(textureOnUnit(samplerUnit("water", sampler.first)), texture(sampler.second));
    }

    // Units are taken from the front in binding order (reflection, bump, refraction, shadow map)
    // and come back at the end in release order (reflection, refraction, bump, shadow map).
    std::vector<GLint> expectedFree(freeBefore.begin() + row.texturesUsed, freeBefore.end());
    for (int taken : {0, 2, 1, 3})
        if (taken < row.texturesUsed)
            expectedFree.push_back(freeBefore[static_cast<size_t>(taken)]);
    EXPECT_EQ(std::vector<GLint>(textures.freeUnits.begin(), textures.freeUnits.end()), expectedFree);
    EXPECT_EQ(textures.units.at("fbo_light_color"), -1);
}

INSTANTIATE_TEST_SUITE_P(Programs, WaterSurfaceGLTest,
                         ::testing::Values(SurfaceCase{"WithoutShadowMap", false, 3, {255, 255, 255, 255}},
                                           SurfaceCase{"WithShadowMap", true, 4, {255, 100, 255, 255}}),
                         [](const ::testing::TestParamInfo<SurfaceCase>& info) { return info.param.name; });

// In the light-view pass the node leaves everything as it is: culling mode, clip distance, the
// program, the stack, the lock, the texture units and the target; its children keep pass 2.
TEST_F(SceneObject_WaterGLTest, LightViewPassChangesNothing)
{
    registerWaterProgram(true);
    SceneObject_Water water;
    ProbeNode probe;
    water.addChild(&probe);
    Target window;
    window.bindAndClear();
    glCullFace(GL_FRONT_AND_BACK);
    glEnable(GL_CLIP_DISTANCE0);
    TextureManager& textures = TextureManager::instance();
    const std::list<GLint> freeBefore = textures.freeUnits;

    water.traverse(Matrix4(), LightViewPass);

    ASSERT_EQ(probe.records.size(), 1u);
    const ProbeRecord& inside = probe.records[0];
    EXPECT_EQ(inside.pass, LightViewPass);
    EXPECT_EQ(inside.cullFaceMode, GL_FRONT_AND_BACK);
    EXPECT_TRUE(inside.clipDistance0);
    EXPECT_FALSE(inside.locked);
    EXPECT_EQ(inside.currentProgram, "base");
    EXPECT_EQ(inside.stackDepth, 0u);

    GLint cullFaceMode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode);
    EXPECT_EQ(cullFaceMode, GL_FRONT_AND_BACK);
    EXPECT_TRUE(glIsEnabled(GL_CLIP_DISTANCE0));
    expectBaseProgramUnlocked();
    EXPECT_EQ(textures.freeUnits, freeBefore);
    EXPECT_EQ(window.centre(), (Colour{0, 0, 0, 0}));
    glDisable(GL_CLIP_DISTANCE0);
}
