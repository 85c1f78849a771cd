// The GLSL programs of the run directory and how a test builds one (see RunPrograms.h).
#include "support/RunPrograms.h"

#include "app/StartupFiles.h"
#include "resources/ShaderManager.h"
#include "scene/ProgramNames.h"
#include "support/TestPaths.h"

#include <stdexcept>
#include <string>

namespace tovrin_test {

namespace {

// Takes the first list by value, appends the second and returns the copy, so each row adds its own
// uniforms after the shared camera matrices.
std::vector<const char*> with(std::vector<const char*> names, const std::vector<const char*>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

} // namespace

// Every registered program, in registration order. The post effects and the terrain, sky, water and
// light sphere pass their attribute locations to GL unchanged; the plant node skips missing
// ones, but no plant program can do without positions.
const std::vector<ProgramCase>& programCases()
{
    // Built on first use: test suites instantiated from it during static initialisation find it ready.
    const std::vector<const char*> cameraMatrices = {"Camera_ProjectionMatrix", "Camera_TransformMatrix"};
    // A function-local static, built once on the first call; cameraMatrices is remade on every
    // call but only read by that first one. The rows keep the order in which start-up registers
    // the programs.
    static const std::vector<ProgramCase> cases = {
        {bloomStep1ProgramName, {"in_Position", "in_Texcoord"}, {"texture1"}, {}, false},
        {bloomStep2ProgramName, {"in_Position", "in_Texcoord"}, {"texture1"}, {}, false},
        {bloomStep3ProgramName, {"in_Position", "in_Texcoord"}, {"texture1"}, {}, false},
        {bloomCombineProgramName, {"in_Position", "in_Texcoord"},
         {"texture1", "texture2", "texture3", "Light0Position"}, {}, false},
        {phongProgramName, {"in_Position", "in_Normal", "in_Texcoord"},
         with(cameraMatrices, {"color_texture", "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}), {}, true},
        {phongReflectionProgramName,
         {"in_Position", "in_Normal", "in_Texcoord"},
         with(cameraMatrices, {"color_texture", "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}), {}, true},
        {bumpProgramName, {"in_Position", "in_Normal", "in_Texcoord", "in_Tangent"},
         with(cameraMatrices, {"color_texture", "normal_texture", "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}),
         {"height_texture"}, true},
        {parallaxProgramName,
         {"in_Position", "in_Normal", "in_Texcoord", "in_Tangent"},
         with(cameraMatrices, {"color_texture", "normal_texture", "height_texture", "shadowmap",
                               "Camera_TempTransformMatrix", "Light0Position"}),
         {}, true},
        {simpleProgramName, {"in_Position"}, cameraMatrices,
         {"shadowmap", "color_texture"}, true},
        {skysphereProgramName, {"in_Position", "in_Texcoord"},
         with(cameraMatrices, {"Model_TransformMatrix", "Camera_InverseTranslationMatrix", "color_texture", "Light0Position"}),
         {}, false},
        {waterProgramName, {"in_Position", "in_Texcoord"},
         with(cameraMatrices, {"Model_TransformMatrix", "reflection_texture", "refraction_texture", "water_texture",
                               "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}),
         {}, false},
        {heightmapProgramName, {"in_Position"},
         with(cameraMatrices, {"Model_TransformMatrix", "heightmap", "detailTexture1", "detailTexture1_normal",
                               "detailTexture1_bump", "detailTexture2", "detailTexture2_normal", "detailTexture2_bump",
                               "detailTexture3", "detailTexture3_normal", "detailTexture3_bump", "shadowmap",
                               "Camera_TempTransformMatrix", "Light0Position"}),
         {}, false},
        {heightmapReflectProgramName, {"in_Position"},
         with(cameraMatrices, {"Model_TransformMatrix", "heightmap", "detailTexture1", "detailTexture2", "detailTexture3",
                               "shadowmap", "Camera_TempTransformMatrix", "Light0Position"}),
         {}, false},
        {heightmapSimpleProgramName, {"in_Position"},
         with(cameraMatrices, {"Model_TransformMatrix", "heightmap"}), {"shadowmap", "detailTexture1"}, false},
        {lightSphereProgramName, {"in_Position"},
         with(cameraMatrices, {"Light0Position"}), {}, false},
    };
    // The reference stays valid for the rest of the process, as the table is static.
    return cases;
}

namespace {

// Builds one program of the registration table from the run directory.
Shader& buildStartupProgram(const ProgramFiles& files)
{
    // File names in the start-up table are relative, so each is joined to the run directory with a
    // slash.
    ShaderManager& shaders = ShaderManager::instance();
    const std::string dir = tovrin_test::runDir() + "/";
    try {
        // addShader reports a failed build by throwing a pointer; it is caught by pointer, its
        // message copied, the object deleted, and a runtime_error reading "building NAME failed:
        // MESSAGE" thrown by value instead.
        shaders.addShader(files.name, dir + files.vertexShader, dir + files.fragmentShader);
    } catch (std::runtime_error* error) {
        const std::string text = error->what();
        delete error;
        throw std::runtime_error("building " + std::string(files.name) + " failed: " + text);
    }
    // The program returned is taken to be the one addShader just appended, the last in the
    // manager's list.
    return *shaders.shaders.back();
}

} // namespace

// Finds the row's program in the start-up table by comparing names as strings, and throws when
// start-up registers no program of that name.
Shader& buildProgram(const ProgramCase& row)
{
    for (const ProgramFiles& files : startupPrograms)
        if (std::string(files.name) == row.name)
            return buildStartupProgram(files);
    throw std::runtime_error(std::string("start-up registers no program ") + row.name);
}

void buildRunPrograms()
{
    // Builds every start-up program in table order; one that fails throws out of the loop and
    // leaves those before it built.
    for (const ProgramFiles& files : startupPrograms)
        buildStartupProgram(files);
    // Leaves the parallax program active once all are built; a test that needs another one bound,
    // such as the water program, activates it itself.
    ShaderManager::instance().activateShader(parallaxProgramName);
}

} // namespace tovrin_test
