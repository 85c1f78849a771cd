// The fixed set of programs and file textures, registered once at start-up (see the header).
// Scene nodes refer to them only by these internal names.
#include "app/StartupRegistration.h"

#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"

namespace {

struct ProgramFiles {
    const char* name;
    const char* vertexShader;
    const char* fragmentShader;
};

// Registration order is index order in the ShaderManager: "bloom-step1" is program 0.
const ProgramFiles programs[] = {
    {"bloom-step1", "shaders/bloom.vs", "shaders/bloom_step1.fs"},
    {"bloom-step2", "shaders/bloom.vs", "shaders/bloom_step2.fs"},
    {"bloom-step3", "shaders/bloom.vs", "shaders/bloom_step3.fs"},
    {"bloom-combine", "shaders/bloom.vs", "shaders/bloom_combine.fs"},
    {"phong_shader", "shaders/phong_shading.vs", "shaders/phong_shading.fs"},
    {"phong_shader-reflection", "shaders/phong_shading_water-reflection.vs",
     "shaders/phong_shading_water-reflection.fs"},
    {"bump_shader", "shaders/bump_shading.vs", "shaders/bump_shading.fs"},
    {"parallax_shader", "shaders/bump_shading.vs", "shaders/parallax_shading.fs"},
    {"simple_shader", "shaders/simple-shading.vs", "shaders/simple-shading.fs"},
    {"skysphere", "shaders/skysphere.vs", "shaders/skysphere.fs"},
    {"water", "shaders/water.vs", "shaders/water.fs"},
    {"heightmap", "shaders/heightmap.vs", "shaders/heightmap.fs"},
    {"heightmap-reflect", "shaders/heightmap-reflect.vs", "shaders/heightmap-reflect.fs"},
    {"heightmap-simple", "shaders/heightmap-simple.vs", "shaders/heightmap-simple.fs"},
    {"light-sphere", "shaders/light-sphere.vs", "shaders/light-sphere.fs"},
};

struct TextureFile {
    const char* name;
    const char* path;
    bool srgb; // colour images are stored as sRGB; height, normal and bump maps as linear data
};

const TextureFile textures[] = {
    {"water_bump", "textures/waterBump2.JPG", true},
    {"skysphere", "textures/skysphere2.jpg", true},
    {"heightmap", "textures/level1.png", false},
    {"terrain_detail1", "textures/terrain_gras.jpg", true},
    {"terrain_detail1_normal", "textures/terrain_gras_normal.jpg", false},
    {"terrain_detail1_bump", "textures/terrain_gras_bump.jpg", false},
    {"terrain_detail2", "textures/terrain_sand.jpg", true},
    {"terrain_detail2_normal", "textures/terrain_sand_normal.jpg", false},
    {"terrain_detail2_bump", "textures/terrain_sand_bump.jpg", false},
    {"terrain_detail3", "textures/stone09.jpg", true},
    {"terrain_detail3_normal", "textures/stone09n.jpg", false},
    {"terrain_detail3_bump", "textures/stone09b.jpg", false},
};

} // namespace

void registerProgramsAndTextures()
{
    ShaderManager& shaderManager = ShaderManager::instance();
    for (const ProgramFiles& program : programs)
        shaderManager.addShader(program.name, program.vertexShader, program.fragmentShader);

    // A plain switch, not a push: the program stack stays empty for the first frame.
    shaderManager.activateShader("parallax_shader");

    // The first load also sets up the image library and the free-unit list the render targets use.
    // A file that fails is logged by the manager; its name stays unregistered until a node binds it.
    TextureManager& textureManager = TextureManager::instance();
    for (const TextureFile& texture : textures)
        textureManager.loadTexture(texture.name, texture.path, texture.srgb);
}
