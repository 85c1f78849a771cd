// Prints every file start-up reads, one path a line relative to the run directory, each once:
// the shader sources of the registered programs, then the image textures. driver.sh makes its
// stand-in data from this list, so it follows the registration table.
#include "app/StartupFiles.h"

#include <cstdio>
#include <set>
#include <string>

int main()
{
    std::set<std::string> printed;
    const auto print = [&printed](const char* path) {
        if (printed.insert(path).second)
            std::printf("%s\n", path);
    };
    for (const ProgramFiles& program : startupPrograms) {
        print(program.vertexShader);
        print(program.fragmentShader);
    }
    for (const TextureFile& texture : startupTextures)
        print(texture.path);
    return 0;
}
