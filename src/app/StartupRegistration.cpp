// The fixed set of programs and file textures (StartupFiles.h), registered once at start-up (see
// the header). Scene nodes refer to them only by their internal names.
#include "app/StartupRegistration.h"

#include "app/StartupFiles.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "scene/ProgramNames.h"

#include <utility>
#include <vector>

void startDecodingStartupTextures()
{
    std::vector<ImageRequest> files;
    for (const TextureFile& texture : startupTextures)
        files.push_back({texture.path, texture.srgb});
    TextureManager::instance().decodeAhead(std::move(files));
}

void registerProgramsAndTextures()
{
    ShaderManager& shaderManager = ShaderManager::instance();
    for (const ProgramFiles& program : startupPrograms)
        shaderManager.addShader(program.name, program.vertexShader, program.fragmentShader);

    // A plain switch, not a push: the program stack stays empty for the first frame.
    shaderManager.activateShader(parallaxProgramName);

    // The first load also sets up the image library and the free-unit list the render targets use.
    // Each load takes its file as decoded ahead when startDecodingStartupTextures ran before.
    // A file that fails is logged by the manager; its name stays unregistered until a node binds it.
    TextureManager& textureManager = TextureManager::instance();
    for (const TextureFile& texture : startupTextures)
        textureManager.loadTexture(texture.name, texture.path, texture.srgb);
}
