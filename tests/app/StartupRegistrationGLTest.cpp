// Start-up registration against real files: every program built from a small GLSL fixture pair
// and every texture from a small image written into the test's working directory;
// then the same with one image missing and with one shader file missing.
#include "app/StartupRegistration.h"
#include "foundation/Logger.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestLog.h"
#include "support/TestPaths.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The names in the order registration must leave them. Index 7 is parallax_shader and index 10 is
// water, which the tests below rely on.
const std::vector<std::string> programNames = {
    "bloom-step1", "bloom-step2", "bloom-step3", "bloom-combine", "phong_shader",
    "phong_shader-reflection", "bump_shader", "parallax_shader", "simple_shader", "skysphere",
    "water", "heightmap", "heightmap-reflect", "heightmap-simple", "light-sphere",
};

// Every shader path that SetUp writes. The extension chooses which fixture stage a file gets.
const std::vector<std::string> shaderFiles = {
    "shaders/bloom.vs", "shaders/bloom_step1.fs", "shaders/bloom_step2.fs", "shaders/bloom_step3.fs",
    "shaders/bloom_combine.fs", "shaders/phong_shading.vs", "shaders/phong_shading.fs",
    "shaders/phong_shading_water-reflection.vs", "shaders/phong_shading_water-reflection.fs",
    "shaders/bump_shading.vs", "shaders/bump_shading.fs", "shaders/parallax_shading.fs",
    "shaders/simple-shading.vs", "shaders/simple-shading.fs", "shaders/skysphere.vs",
    "shaders/skysphere.fs", "shaders/water.vs", "shaders/water.fs", "shaders/heightmap.vs",
    "shaders/heightmap.fs", "shaders/heightmap-reflect.vs", "shaders/heightmap-reflect.fs",
    "shaders/heightmap-simple.vs", "shaders/heightmap-simple.fs", "shaders/light-sphere.vs",
    "shaders/light-sphere.fs",
};

struct ImageFile {
    const char* textureName;
    const char* path;
};

// Twelve images. The missing-image test removes stone09b.jpg, the last row.
const std::vector<ImageFile> imageFiles = {
    {"water_bump", "textures/waterBump2.JPG"},
    {"skysphere", "textures/skysphere2.jpg"},
    {"heightmap", "textures/level1.png"},
    {"terrain_detail1", "textures/terrain_gras.jpg"},
    {"terrain_detail1_normal", "textures/terrain_gras_normal.jpg"},
    {"terrain_detail1_bump", "textures/terrain_gras_bump.jpg"},
    {"terrain_detail2", "textures/terrain_sand.jpg"},
    {"terrain_detail2_normal", "textures/terrain_sand_normal.jpg"},
    {"terrain_detail2_bump", "textures/terrain_sand_bump.jpg"},
    {"terrain_detail3", "textures/stone09.jpg"},
    {"terrain_detail3_normal", "textures/stone09n.jpg"},
    {"terrain_detail3_bump", "textures/stone09b.jpg"},
};

// Every ".vs" file gets this source and every other file gets the fragment below, so any pairing
// of the files links.
const char* const vertexSource = "#version 330 core\n"
                                 "in vec3 in_Position;\n"
                                 "void main() { gl_Position = vec4(in_Position, 1.0); }\n";
const char* const fragmentSource = "#version 330 core\n"
                                   "out vec4 out_Color;\n"
                                   "void main() { out_Color = vec4(0.5); }\n";

// A 4 x 4 grey-blue image in the format the extension names.
void writeImage(const ImageFile& file)
{
    // Three bytes per pixel for 4 x 4 pixels, matching the 3 components passed to writeStbImage.
    tovrin_test::Pixels pixels(4 * 4 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(60 + 40 * (i % 3));
    tovrin_test::writeStbImage(file.path, 4, 4, 3, pixels);
}

// Every data file in place, with the entry point's log thresholds (ERROR and above to log.txt).
class StartupRegistrationGLTest : public tovrin_test::GLTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the GL context exists before anything else here.
        GLTest::SetUp();
        Logger& logger = Logger::instance();
        logger.consoleThreshold = Logger::DEBUG;
        logger.fileThreshold = Logger::ERROR;
        for (const std::string& path : shaderFiles)
            tovrin_test::writeFile(path, path.substr(path.size() - 3) == ".vs" ? vertexSource : fragmentSource);
        for (const ImageFile& file : imageFiles)
            writeImage(file);
    }
};

TEST_F(StartupRegistrationGLTest, RegistersFifteenProgramsAndTwelveUnboundTextures)
{
    registerProgramsAndTextures();

    const ShaderManager& shaders = ShaderManager::instance();
    EXPECT_EQ(shaders.names, programNames);
    ASSERT_EQ(shaders.shaders.size(), 15u);
    // After registration, program 7 is current both in the manager and in GL.
    EXPECT_EQ(shaders.currentIndex, 7);
    EXPECT_TRUE(shaders.programStack.empty());
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), shaders.shaders[7]->program);

    const TextureManager& textures = TextureManager::instance();
    std::set<std::string> expectedNames;
    for (const ImageFile& file : imageFiles)
        expectedNames.insert(file.textureName);
    std::set<std::string> names;
    for (const auto& entry : textures.textures)
        names.insert(entry.first);
    EXPECT_EQ(names, expectedNames);
    // A unit of -1 means the texture is not bound to any unit.
    for (const auto& entry : textures.units)
        EXPECT_EQ(entry.second, -1) << entry.first << " is bound";

    GLint hardwareUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &hardwareUnits);
    // The unit count comes from GL's limit, and at start-up every unit is free.
    EXPECT_EQ(textures.unitCount, hardwareUnits);
    EXPECT_EQ(textures.freeUnits.size(), static_cast<size_t>(hardwareUnits));
    // Nothing may be logged. On failure the message shows the contents of log.txt.
    EXPECT_TRUE(tovrin_test::logLines().empty()) << tovrin_test::readFile("log.txt");
}

TEST_F(StartupRegistrationGLTest, MissingImageIsOneErrorUntilItsFirstBindEndsTheProgram)
{
    // The last image row is removed, so registration must carry on past the single error it logs.
    std::remove("textures/stone09b.jpg");
    registerProgramsAndTextures();

    const std::vector<std::string> afterStartUp = {
        "ERROR Could not find texture file \"textures/stone09b.jpg\", loading failed."};
    EXPECT_EQ(tovrin_test::logLines(), afterStartUp);
    TextureManager& textures = TextureManager::instance();
    // Eleven of the twelve textures load, and the missing name is absent rather than present with
    // a zero handle.
    EXPECT_EQ(textures.textures.size(), 11u);
    EXPECT_EQ(textures.textures.count("terrain_detail3_bump"), 0u);

    // A texture that did load binds to a unit. Releasing it again means the fatal bind below is
    // the only remaining binding.
    EXPECT_NE(textures.bindTexture("terrain_detail3_normal"), -1); // the rows after it were loaded
    textures.releaseTexture("terrain_detail3_normal");
    // fatalText runs the lambda and returns the message of the fatal stop it causes.
    const std::string fatal = tovrin_test::fatalText([&] { textures.bindTexture("terrain_detail3_bump"); });
    EXPECT_EQ(fatal, "Texture \"terrain_detail3_bump\" could not be found (not loaded?)");
    // The fatal message is also logged, as the newest line.
    EXPECT_EQ(tovrin_test::logLines().back(), "FATAL " + fatal);
}

TEST_F(StartupRegistrationGLTest, MissingShaderFileStopsAtItsRowBeforeAnyTexture)
{
    // water.fs belongs to the "water" program at index 10.
    std::remove("shaders/water.fs");
    const std::string fatal = tovrin_test::fatalText([] { registerProgramsAndTextures(); });
    EXPECT_EQ(fatal, "Could not read shader source code from shaders/water.fs");
    EXPECT_EQ(tovrin_test::logLines(), std::vector<std::string>{"FATAL " + fatal});

    // The ten rows before water were registered before the fatal stop.
    const std::vector<std::string> builtRows(programNames.begin(), programNames.begin() + 10);
    EXPECT_EQ(ShaderManager::instance().names, builtRows);
    // The image library was never readied and no texture exists, so textures are loaded only after
    // every program.
    EXPECT_FALSE(TextureManager::instance().imageLibraryReady);
    EXPECT_TRUE(TextureManager::instance().textures.empty());
}

} // namespace
