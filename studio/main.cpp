// tovrin-studio: sees a flight (or keys, or free flight) in a preview that plays in real time,
// every render target of the frame, and shaders that follow their files. Bad input is one line
// naming the file and the cause, exit status 2, before a window opens.
#include "Studio.h"
#include "StudioFlight.h"
#include "StudioOptions.h"

#include "app/StartupFiles.h"
#include "foundation/Logger.h"
#include "resources/ShaderSource.h"

#include <sys/stat.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

const int badInput = 2;
const int failed = 1;

void say(const std::string& line)
{
    std::fprintf(stderr, "tovrin-studio: %s\n", line.c_str());
}

bool isFolder(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The run folder's data the pipeline starts from, and every program's files in the shader folder.
bool checkFolders(const StudioOptions& options, std::string& error)
{
    for (const char* folder : {"shaders", "textures", "models"}) {
        if (!isFolder(folder)) {
            error = std::string(folder) + "/: no such folder here; tovrin-studio runs in the run folder (build/run)";
            return false;
        }
    }
    if (!isFolder(options.shaderFolder)) {
        error = options.shaderFolder + ": no such folder (--shaders)";
        return false;
    }
    for (const ProgramFiles& program : startupPrograms) {
        for (const char* file : {program.vertexShader, program.fragmentShader}) {
            const std::string name = std::string(file).substr(std::string(file).rfind('/') + 1);
            ShaderSource source;
            if (!source.load(options.shaderFolder + "/" + name, error))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    Logger::fileName = "studio_log.txt";
    StudioOptions options;
    std::string error;
    if (!parseStudioOptions(argc, argv, options, error)) {
        say(error + " (tovrin-studio --help tells the options)");
        return badInput;
    }
    if (options.help) {
        std::fputs(studioUsage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    StudioFlight flight;
    if (!checkFolders(options, error) ||
        (!options.flightFile.empty() && !loadFlightFile(options.flightFile, flight, error)) ||
        (!options.keyFile.empty() && !loadKeyFile(options.keyFile, "textures/level1.png", flight, error))) {
        say(error);
        return badInput;
    }
    try {
        Studio studio(options, flight, started);
        return studio.run();
    } catch (std::runtime_error* fatal) {
        // The FATAL line is out already.
        delete fatal;
        return failed;
    }
}
