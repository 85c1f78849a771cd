// The GLSL programs in a real context, as the build writes them into the run directory (their
// include lines expanded): every pair builds through the ShaderManager, and every program reads
// what its node feeds it (an input the program leaves unused is optimised away, and a node that
// hands its -1 location to glEnableVertexAttribArray raises a GL error). Then what the passes
// make of the programs: the sky whole in the main pass and cut at the horizon in the mirrored
// scene, and the shadow-map convention of the light-view pass (what it writes, and what it
// leaves out).
#include "support/GLTestContext.h"
#include "support/TestPaths.h"

#include "app/WindowLayer.h"
#include "camera/Camera.h"
#include "foundation/Logger.h"
#include "foundation/Matrix4.h"
#include "objects/SceneObject_LightSphere.h"
#include "objects/SceneObject_Skysphere.h"
#include "objects/SceneObject_Terrain.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_RenderFromLight.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using tovrin_test::GLTest;

namespace {

// One program as the start-up registration builds it, and what its nodes rely on.
struct ProgramCase {
    const char* name;
    const char* vertexFile;
    const char* fragmentFile;
    // Attributes the drawing node enables whatever their location: they must be active.
    std::vector<const char*> attributes;
    // Samplers and uniforms the program must read for its look.
    std::vector<const char*> uniforms;
    // Samplers it must not read: the shadow map is the light-view pass's own render target.
    std::vector<const char*> unread;
    // Instanced plant programs: "Model_TransformMatrix" is an array of 128 matrices.
    bool instanced;
};

// Test listings show the program's name.
void PrintTo(const ProgramCase& row, std::ostream* out) { *out << row.name; }

const std::vector<const char*> cameraMatrices = {"Camera_ProjectionMatrix", "Camera_TransformMatrix"};

std::vector<const char*> with(std::vector<const char*> names, const std::vector<const char*>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// The fifteen programs in registration order. The post effects and the terrain, sky, water and
// light sphere pass their attribute locations to GL unchanged; the plant node skips missing
// ones, but no plant program can do without positions.
const ProgramCase programCases[] = {
    {"bloom-step1", "bloom.vs", "bloom_step1.fs", {"in_Position", "in_Texcoord"}, {"texture1"}, {}, false},
    {"bloom-step2", "bloom.vs", "bloom_step2.fs", {"in_Position", "in_Texcoord"}, {"texture1"}, {}, false},
    {"bloom-step3", "bloom.vs", "bloom_step3.fs", {"in_Position", "in_Texcoord"}, {"texture1"}, {}, false},
    {"bloom-combine", "bloom.vs", "bloom_combine.fs", {"in_Position", "in_Texcoord"},
     {"texture1", "texture2", "texture3", "Light0Position"}, {}, false},
    {"phong_shader", "phong_shading.vs", "phong_shading.fs", {"in_Position", "in_Normal", "in_Texcoord"},
     with(cameraMatrices, {"color_texture", "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}), {}, true},
    {"phong_shader-reflection", "phong_shading_water-reflection.vs", "phong_shading_water-reflection.fs",
     {"in_Position", "in_Normal", "in_Texcoord"},
     with(cameraMatrices, {"color_texture", "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}), {}, true},
    {"bump_shader", "bump_shading.vs", "bump_shading.fs", {"in_Position", "in_Normal", "in_Texcoord", "in_Tangent"},
     with(cameraMatrices, {"color_texture", "normal_texture", "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}),
     {"height_texture"}, true},
    {"parallax_shader", "bump_shading.vs", "parallax_shading.fs",
     {"in_Position", "in_Normal", "in_Texcoord", "in_Tangent"},
     with(cameraMatrices, {"color_texture", "normal_texture", "height_texture", "shadowmap",
                           "Camera_TempTransformMatrix", "Light0Position"}),
     {}, true},
    {"simple_shader", "simple-shading.vs", "simple-shading.fs", {"in_Position"}, cameraMatrices,
     {"shadowmap", "color_texture"}, true},
    {"skysphere", "skysphere.vs", "skysphere.fs", {"in_Position", "in_Texcoord"},
     with(cameraMatrices, {"Model_TransformMatrix", "Camera_InverseTranslationMatrix", "color_texture", "Light0Position"}),
     {}, false},
    {"water", "water.vs", "water.fs", {"in_Position", "in_Texcoord"},
     with(cameraMatrices, {"Model_TransformMatrix", "reflection_texture", "refraction_texture", "water_texture",
                           "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}),
     {}, false},
    {"heightmap", "heightmap.vs", "heightmap.fs", {"in_Position"},
     with(cameraMatrices, {"Model_TransformMatrix", "heightmap", "detailTexture1", "detailTexture1_normal",
                           "detailTexture1_bump", "detailTexture2", "detailTexture2_normal", "detailTexture2_bump",
                           "detailTexture3", "detailTexture3_normal", "detailTexture3_bump", "shadowmap",
                           "Camera_TempTransformMatrix", "Light0Position"}),
     {}, false},
    {"heightmap-reflect", "heightmap-reflect.vs", "heightmap-reflect.fs", {"in_Position"},
     with(cameraMatrices, {"Model_TransformMatrix", "heightmap", "detailTexture1", "detailTexture2", "detailTexture3",
                           "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}),
     {}, false},
    {"heightmap-simple", "heightmap-simple.vs", "heightmap-simple.fs", {"in_Position"},
     with(cameraMatrices, {"Model_TransformMatrix", "heightmap"}), {"shadowmap", "detailTexture1"}, false},
    {"light-sphere", "light-sphere.vs", "light-sphere.fs", {"in_Position"},
     with(cameraMatrices, {"Light0Position"}), {}, false},
};

std::string shaderPath(const char* file)
{
    return tovrin_test::runDir() + "/shaders/" + file;
}

// Builds one program through the manager; a failed build is FATAL, which throws.
Shader& buildProgram(const ProgramCase& row)
{
    ShaderManager& shaders = ShaderManager::instance();
    try {
        shaders.addShader(row.name, shaderPath(row.vertexFile), shaderPath(row.fragmentFile));
    } catch (std::runtime_error* error) {
        const std::string text = error->what();
        delete error;
        throw std::runtime_error("building " + std::string(row.name) + " failed: " + text);
    }
    return *shaders.shaders.back();
}

} // namespace

// The build step that writes the shaders into the run directory (cmake/ExpandShaderIncludes.cmake),
// run on small sources in the working directory: an include line becomes the included text
// byte for byte (GLSL semicolons included, which CMake lists would split on); an include that does
// not exist, or one inside an include file, stops the build naming the file and the line.
TEST(ShaderIncludeExpansion, ExpandsKnownIncludesAndRejectsTheRest)
{
    const struct {
        const char* name;
        const char* source;
        const char* includeText;
        bool succeeds;
        const char* expected; // the expanded file, or a part of the error message
    } cases[] = {
        {"expanded in place",
         "#version 330 core\n// Uses the helper; a comment naming #include \"helper.glsl\" stays.\n\n"
         "#include \"helper.glsl\"\n\nvoid main() { fragColor = vec4(helper(), 1.0); }\n",
         "// Helper banner.\n\nfloat helper() { float a[2] = float[](1.0, 2.0); return a[1]; }\n", true,
         "#version 330 core\n// Uses the helper; a comment naming #include \"helper.glsl\" stays.\n\n"
         "// Helper banner.\n\nfloat helper() { float a[2] = float[](1.0, 2.0); return a[1]; }\n\n"
         "void main() { fragColor = vec4(helper(), 1.0); }\n"},
        {"unknown include", "#version 330 core\n\n#include \"helper.glsl\"\n#include \"missing.glsl\"\n",
         "// Helper banner.\n", false, "shader.fs:4: unknown shader include \"missing.glsl\""},
        {"nested include", "#version 330 core\n#include \"helper.glsl\"\n",
         "// Helper banner.\n#include \"other.glsl\"\n", false, "cannot include others"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::remove("expanded.fs");
        tovrin_test::writeFile("shader.fs", row.source);
        tovrin_test::writeFile("include/helper.glsl", row.includeText);
        const std::string command = "cmake -DSOURCE=shader.fs -DOUTPUT=expanded.fs -DINCLUDE_DIR=include -P "
                                    + tovrin_test::sourceDir() + "/cmake/ExpandShaderIncludes.cmake > output.txt 2>&1";
        const int status = std::system(command.c_str());
        const std::string output = tovrin_test::readFile("output.txt");
        if (row.succeeds) {
            EXPECT_EQ(status, 0) << output;
            EXPECT_EQ(tovrin_test::readFile("expanded.fs"), row.expected);
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(output.find(row.expected), std::string::npos) << output;
            EXPECT_EQ(tovrin_test::readFile("expanded.fs"), "") << "a half-expanded shader was written";
        }
    }
}

class ShaderSourcesGLTest : public GLTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ShaderSourcesGLTest, BuildsAndReadsEveryInputItsNodeFeeds)
{
    const ProgramCase& row = GetParam();
    Shader& shader = buildProgram(row);
    ASSERT_TRUE(shader.ready);

    for (const char* attribute : row.attributes)
        EXPECT_NE(glGetAttribLocation(shader.program, attribute), -1) << attribute << " is not active";
    for (const char* uniform : row.uniforms)
        EXPECT_NE(glGetUniformLocation(shader.program, uniform), -1) << uniform << " is not active";
    for (const char* uniform : row.unread)
        EXPECT_EQ(glGetUniformLocation(shader.program, uniform), -1) << uniform << " must not be read";

    // The plant node sends 128 instance matrices at once; a shorter array or a plain matrix
    // would make that call fail.
    if (row.instanced) {
        const GLint location = glGetUniformLocation(shader.program, "Model_TransformMatrix");
        ASSERT_NE(location, -1);
        GLint count = 0;
        glGetProgramiv(shader.program, GL_ACTIVE_UNIFORMS, &count);
        bool found = false;
        for (GLint i = 0; i < count; ++i) {
            char name[128];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(shader.program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
            if (std::string(name).rfind("Model_TransformMatrix", 0) == 0) {
                found = true;
                EXPECT_EQ(size, 128);
                EXPECT_EQ(type, static_cast<GLenum>(GL_FLOAT_MAT4));
            }
        }
        EXPECT_TRUE(found);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ShaderSourcesGLTest, ::testing::ValuesIn(programCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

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
        for (const ProgramCase& row : programCases)
            buildProgram(row);
        ShaderManager::instance().activateShader("parallax_shader");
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
    target->traverse(Matrix4(), MainPass);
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
        for (const ProgramCase& row : programCases)
            buildProgram(row);
        // As at start-up: a program is current before the first node draws.
        ShaderManager::instance().activateShader("parallax_shader");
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
