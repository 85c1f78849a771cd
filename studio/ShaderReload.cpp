// ShaderReload: the start-up table names each program's two files; the same names are looked up
// in the watched folder, and every program reading a saved file is built again and swapped in.
#include "ShaderReload.h"

#include "app/StartupFiles.h"
#include "resources/ProgramRebuild.h"
#include "resources/ShaderManager.h"
#include "resources/ShaderSource.h"

namespace {

// The table's "shaders/water.fs" as found in `folder`.
std::string inFolder(const std::string& folder, const char* tablePath)
{
    const std::string path = tablePath;
    return folder + "/" + path.substr(path.rfind('/') + 1);
}

// Programs sharing a file report its fault alike: each line once, in order.
std::vector<std::string> uniqueLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (const std::string& line : lines)
        if (seen.insert(line).second)
            unique.push_back(line);
    return unique;
}

} // namespace

ShaderReload::ShaderReload(const std::string& shaderFolder)
    : folder(shaderFolder), filesRead(std::size(startupPrograms))
{
    for (size_t i = 0; i < filesRead.size(); ++i)
        filesRead[i] = {inFolder(folder, startupPrograms[i].vertexShader),
                        inFolder(folder, startupPrograms[i].fragmentShader)};
}

void ShaderReload::rebuild(size_t index, std::vector<std::string>& errors)
{
    const ProgramFiles& files = startupPrograms[index];
    ShaderSource vertex, fragment;
    std::vector<std::string> messages;
    std::string error;
    const bool vertexRead = vertex.load(inFolder(folder, files.vertexShader), error);
    if (!vertexRead)
        messages.push_back(error);
    const bool fragmentRead = fragment.load(inFolder(folder, files.fragmentShader), error);
    if (!fragmentRead)
        messages.push_back(error);
    // What it read is what to watch for it, includes too (a failed read keeps the last list).
    if (vertexRead && fragmentRead) {
        filesRead[index].clear();
        filesRead[index].insert(vertex.files.begin(), vertex.files.end());
        filesRead[index].insert(fragment.files.begin(), fragment.files.end());
    }
    GLuint program = 0;
    if (vertexRead && fragmentRead)
        program = buildProgramFrom(vertex, fragment, messages);
    if (program == 0) {
        failing[index] = messages;
        errors.insert(errors.end(), messages.begin(), messages.end());
        return;
    }
    failing.erase(index);
    ShaderManager& manager = ShaderManager::instance();
    for (size_t i = 0; i < manager.names.size(); ++i) {
        if (manager.names[i] == files.name) {
            replaceProgram(*manager.shaders[i], program);
            return;
        }
    }
}

std::vector<std::string> ShaderReload::rebuildAll()
{
    std::vector<std::string> errors;
    for (size_t i = 0; i < filesRead.size(); ++i)
        rebuild(i, errors);
    return uniqueLines(errors);
}

std::vector<std::string> ShaderReload::rebuildFor(const std::set<std::string>& savedPaths, int& rebuilt)
{
    std::vector<std::string> errors;
    rebuilt = 0;
    for (size_t i = 0; i < filesRead.size(); ++i) {
        for (const std::string& path : savedPaths) {
            if (filesRead[i].count(path) != 0) {
                rebuild(i, errors);
                ++rebuilt;
                break;
            }
        }
    }
    return uniqueLines(errors);
}

std::vector<std::string> ShaderReload::currentErrors() const
{
    std::vector<std::string> errors;
    for (const auto& entry : failing)
        errors.insert(errors.end(), entry.second.begin(), entry.second.end());
    return uniqueLines(errors);
}
