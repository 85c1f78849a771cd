// Shared fixture of the pipeline-assembly GL tests (see the header): the fixture data and set-up.
#include "app/PipelineAssemblyGLFixture.h"

#include "app/StartupRegistration.h"
#include "foundation/Logger.h"
#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestPaths.h"
#include "support/TestPrograms.h"

#include "platform/WindowLayer.h"

#include <string>

namespace app_test {

// Labels for the NodeCount nodes in a fixed order: the eight render targets (#1 to #7 and the
// light view), the four bloom passes P1 to P4, then the scene tree from the root down to the light
// sphere, 21 in all.
const char* const nodeNames[NodeCount] = {
    "#1 bloom-blurred-vertical", "#2 bloom-blurred-horizontal", "#3 fbo_bloom", "#4 scene target",
    "#5 scene_reflection", "#6 scene_refraction", "#7 fbo_light_color", "light view",
    "P1 bloom-step1", "P2 bloom-step2", "P3 bloom-step3", "P4 bloom-combine",
    "root", "scene group", "landscape group", "sky", "water", "terrain", "first plants", "second plants",
    "light sphere",
};

// Every program gets the same pair: the shared stand-in vertex stage keeps the attributes and
// the instance matrix array the nodes feed active, and this fragment stage paints one colour.
const char* const standInFragmentSource =
    "#version 330 core\n"
    "in vec2 texcoord;\n"
    "out vec4 out_Color;\n"
    "void main() { out_Color = vec4(texcoord, 0.5, 1.0); }\n";

namespace {

// Each shader file the start-up programs read. SetUp writes every one of them, choosing the stage
// by the file's ending, so that registration finds them all on disk.
const char* const shaderFiles[] = {
    "shaders/bloom.vs", "shaders/bloom_step1.fs", "shaders/bloom_step2.fs", "shaders/bloom_step3.fs",
    "shaders/bloom_combine.fs", "shaders/phong_shading.vs", "shaders/phong_shading.fs",
    "shaders/phong_shading_water-reflection.vs", "shaders/phong_shading_water-reflection.fs",
    "shaders/bump_shading.vs", "shaders/bump_shading.fs", "shaders/parallax_shading.fs",
    "shaders/simple-shading.vs", "shaders/simple-shading.fs", "shaders/skysphere.vs", "shaders/skysphere.fs",
    "shaders/water.vs", "shaders/water.fs", "shaders/heightmap.vs", "shaders/heightmap.fs",
    "shaders/heightmap-reflect.vs", "shaders/heightmap-reflect.fs", "shaders/heightmap-simple.vs",
    "shaders/heightmap-simple.fs", "shaders/light-sphere.vs", "shaders/light-sphere.fs",
};

// The twelve start-up images and the plant's three, as the names are formed from its mesh file.
const char* const imageFiles[] = {
    "textures/waterBump2.JPG", "textures/skysphere2.jpg", "textures/level1.png", "textures/terrain_gras.jpg",
    "textures/terrain_gras_normal.jpg", "textures/terrain_gras_bump.jpg", "textures/terrain_sand.jpg",
    "textures/terrain_sand_normal.jpg", "textures/terrain_sand_bump.jpg", "textures/stone09.jpg",
    "textures/stone09n.jpg", "textures/stone09b.jpg", "textures/Tovrin.color.jpg", "textures/Tovrin.bump.jpg",
    "textures/Tovrin.normal.jpg",
};

// A single triangle whose three vertices each carry a position, normal, texcoord and tangent.
// SetUp writes it as models/Tovrin.mesh.xml, so the plant's mesh file exists with minimal
// geometry.
const char* const plantMesh =
    "<mesh><submeshes><submesh><faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces>\n"
    "<geometry vertexcount=\"3\"><vertexbuffer>\n"
    "<vertex><position x=\"0\" y=\"0\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"0\" v=\"0\"/>"
    "<tangent x=\"1\" y=\"0\" z=\"0\"/></vertex>\n"
    "<vertex><position x=\"1\" y=\"0\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"1\" v=\"0\"/>"
    "<tangent x=\"1\" y=\"0\" z=\"0\"/></vertex>\n"
    "<vertex><position x=\"0\" y=\"1\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"0\" v=\"1\"/>"
    "<tangent x=\"1\" y=\"0\" z=\"0\"/></vertex>\n"
    "</vertexbuffer></geometry></submesh></submeshes></mesh>\n";

// A 4 x 4 greenish image, PNG or JPEG by the file's extension.
void writeImage(const std::string& path)
{
    // Three bytes per pixel for 4 x 4 pixels gives 48 bytes. Byte i gets 40 + 60 * (i % 3), so
    // every pixel is (40, 100, 160).
    tovrin_test::Pixels pixels(4 * 4 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(40 + 60 * (i % 3));
    tovrin_test::writeStbImage(path, 4, 4, 3, pixels);
}

} // namespace

// The order matters here. The Application first opens the window and context, error collection
// then attaches to that context, and the files must be on disk before registration reads them.
void PipelineAssemblyGLTest::SetUp()
{
    // Lines at DEBUG and above reach log.txt.
    Logger::instance().fileThreshold = Logger::DEBUG;
    ASSERT_EQ(glfwInit(), 1);
    application = std::make_unique<Application>();
    tovrin_test::collectGLErrorsOnCurrentContext();

    for (const char* path : shaderFiles) {
        const std::string name = path;
        // The comparison looks only at the last three characters, and every listed path is long
        // enough for size() - 3. A .vs file gets the instanced vertex source, and any other file
        // gets the one-colour fragment stage.
        tovrin_test::writeFile(name, name.compare(name.size() - 3, 3, ".vs") == 0 ? tovrin_test::instancedVertexSource
                                                                                 : standInFragmentSource);
    }
    for (const char* path : imageFiles)
        writeImage(path);
    tovrin_test::writeFile("models/Tovrin.mesh.xml", plantMesh);
    // This call comes last because it reads the shaders, images and mesh written just above.
    registerProgramsAndTextures();
}

void PipelineAssemblyGLTest::TearDown()
{
    // Any GL error collected on the context since SetUp fails the test.
    tovrin_test::expectNoGLErrors();
}

} // namespace app_test
