// The fifteen GLSL programs of the run directory and how a test builds one (see RunPrograms.h).
#include "support/RunPrograms.h"

#include "resources/ShaderManager.h"
#include "support/TestPaths.h"

#include <stdexcept>
#include <string>

namespace tovrin_test {

namespace {

std::vector<const char*> with(std::vector<const char*> names, const std::vector<const char*>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

} // namespace

// The fifteen programs in registration order. The post effects and the terrain, sky, water and
// light sphere pass their attribute locations to GL unchanged; the plant node skips missing
// ones, but no plant program can do without positions.
const std::vector<ProgramCase>& programCases()
{
    // Built on first use: test suites instantiated from it during static initialisation find it ready.
    const std::vector<const char*> cameraMatrices = {"Camera_ProjectionMatrix", "Camera_TransformMatrix"};
    static const std::vector<ProgramCase> cases = {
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
    return cases;
}

namespace {

std::string shaderPath(const char* file)
{
    return tovrin_test::runDir() + "/shaders/" + file;
}

} // namespace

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

void buildRunPrograms()
{
    for (const ProgramCase& row : programCases())
        buildProgram(row);
    ShaderManager::instance().activateShader("parallax_shader");
}

} // namespace tovrin_test
