// AlternativePrograms: finds the file each registered program was read from by its text, reads the
// file of the same name in the other directory and links a second program where the two differ.
#include "AlternativePrograms.h"

#include "OneColourPrograms.h"

#include "resources/Shader.h"
#include "resources/ShaderManager.h"

#include <GL/glew.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The whole text of a file; false if it cannot be read.
bool readText(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return bool(file) || file.eof();
}

} // namespace

bool AlternativePrograms::load(const std::string& directory, std::string& error)
{
    namespace fs = std::filesystem;
    // The error_code form: a path that cannot even be looked at (no permission on the way) is a
    // reason to tell, not an exception.
    std::error_code statusError;
    const fs::file_status status = fs::status(directory, statusError);
    const bool isDirectory = fs::is_directory(status);
    if (statusError && status.type() != fs::file_type::not_found) {
        error = "cannot read " + directory + ": " + statusError.message();
        return false;
    }
    if (!isDirectory) {
        error = directory + " is not a directory";
        return false;
    }
    // The programs do not keep their file names, so each is matched to the file of the run
    // directory's shaders/ holding exactly its text (the build expands includes there).
    std::map<std::string, std::string> fileByText;
    std::error_code listError;
    for (const fs::directory_entry& entry : fs::directory_iterator("shaders", listError)) {
        std::string text;
        if (entry.is_regular_file() && readText(entry.path().string(), text))
            fileByText.emplace(text, entry.path().filename().string());
    }
    if (listError) {
        error = "cannot list shaders/ of the run directory: " + listError.message();
        return false;
    }

    ShaderManager& shaders = ShaderManager::instance();
    real = shaders.shaders;
    alternative = real;
    differing.clear();
    for (size_t i = 0; i < real.size(); ++i) {
        std::string paths[2];
        bool same = true;
        const GLenum stages[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int stage = 0; stage < 2; ++stage) {
            const std::string source = attachedShaderSource(real[i]->program, stages[stage]);
            const auto found = fileByText.find(source);
            if (found == fileByText.end()) {
                error = "no file of shaders/ holds the " + std::string(stage == 0 ? "vertex" : "fragment") +
                        " source of the program \"" + shaders.names[i] + "\"";
                return false;
            }
            paths[stage] = directory + "/" + found->second;
            std::string other;
            if (!readText(paths[stage], other)) {
                error = "cannot read " + paths[stage];
                return false;
            }
            same = same && other == source;
        }
        if (same)
            continue;
        alternative[i] = new Shader(paths[0].c_str(), paths[1].c_str());
        differing.push_back(shaders.names[i]);
    }
    // Linking may leave another program bound in GL; the registry's current program goes back.
    if (!real.empty())
        real[size_t(shaders.currentIndex)]->activate();
    return true;
}

void AlternativePrograms::use(bool useAlternative)
{
    if (alternative.size() != real.size())
        return;
    ShaderManager& shaders = ShaderManager::instance();
    shaders.shaders = useAlternative ? alternative : real;
    shaders.currentShader().activate();
}
