// One-colour stand-ins for the registered programs: the sources are read back from the linked real
// programs, the fragment stage is rewritten to one colour, and the stand-ins are swapped in by index.
#include "OneColourPrograms.h"

#include "foundation/Logger.h"
#include "foundation/PartialFile.h"
#include "resources/Shader.h"
#include "resources/ShaderManager.h"

#include <GL/glew.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <utility>

namespace {

// Removes a folder and all in it when the scope ends, a FATAL's exception included.
struct FolderRemoval {
    std::string folder;
    ~FolderRemoval()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The source without comments, line ends kept so that preprocessor lines stay lines.
std::string withoutComments(const std::string& source)
{
    std::string out;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n')
                ++i;
            if (i < source.size())
                out += '\n';
        } else if (source.compare(i, 2, "/*") == 0) {
            const size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? source.size() : end + 1;
            out += ' ';
        } else {
            out += source[i];
        }
    }
    return out;
}

// An expression of type vec4 that reads `name` of GLSL type `type`, or empty for types it cannot read.
std::string readAsVec4(const std::string& type, const std::string& name)
{
    if (type == "float") return "vec4(" + name + ")";
    if (type == "int" || type == "uint") return "vec4(float(" + name + "))";
    if (type == "vec2") return "vec4(" + name + ", 0.0, 0.0)";
    if (type == "vec3") return "vec4(" + name + ", 0.0)";
    if (type == "vec4") return name;
    if (type == "ivec2" || type == "uvec2") return "vec4(vec2(" + name + "), 0.0, 0.0)";
    if (type == "ivec3" || type == "uvec3") return "vec4(vec3(" + name + "), 0.0)";
    if (type == "ivec4" || type == "uvec4") return "vec4(" + name + ")";
    if (type == "mat2") return "vec4(" + name + "[0], 0.0, 0.0)";
    if (type == "mat3") return "vec4(" + name + "[0], 0.0)";
    if (type == "mat4") return name + "[0]";
    // Samplers are read by their size only: a query that keeps the sampler active but fetches
    // no texel (the branch around it is not skipped per fragment by every driver).
    if (type == "sampler1D" || type == "isampler1D" || type == "usampler1D")
        return "vec4(float(textureSize(" + name + ", 0)))";
    if (type == "sampler2DMS" || type == "isampler2DMS" || type == "usampler2DMS")
        return "vec4(float(textureSize(" + name + ").x))";
    if (type.find("sampler") != std::string::npos && type.find("Buffer") == std::string::npos)
        return "vec4(float(textureSize(" + name + ", 0).x))";
    return std::string();
}

} // namespace

std::string attachedShaderSource(unsigned program, unsigned type)
{
    GLuint shaders[8];
    GLsizei count = 0;
    glGetAttachedShaders(program, 8, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) {
        GLint shaderType = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &shaderType);
        if (GLenum(shaderType) != type)
            continue;
        GLint length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::string source(size_t(length > 0 ? length : 1), '\0');
        GLsizei written = 0;
        glGetShaderSource(shaders[i], GLsizei(source.size()), &written, &source[0]);
        source.resize(size_t(written));
        return source;
    }
    return std::string();
}

std::string oneColourFragmentSource(const std::string& realSource)
{
    const std::string source = withoutComments(realSource);
    std::string version = "#version 330 core";
    std::string preprocessor;
    std::string code;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] == '#') {
            if (line.compare(first, 8, "#version") == 0)
                version = line.substr(first);
            else
                preprocessor += line.substr(first) + "\n"; // #define and #extension stay
        } else {
            code += line + "\n";
        }
    }

    // Global declarations are the statements at brace depth 0.
    std::vector<std::string> statements;
    std::string statement;
    int depth = 0;
    for (char c : code) {
        if (c == '{') ++depth;
        if (c == '}') { --depth; statement.clear(); continue; }
        if (depth > 0) continue;
        if (c == ';') {
            statements.push_back(statement);
            statement.clear();
        } else {
            statement += c == '\n' ? ' ' : c;
        }
    }

    // storage qualifier, type, then one or more names with optional array sizes.
    const std::regex declaration(
        R"(^\s*((?:layout\s*\([^)]*\)\s*)?(?:(?:flat|smooth|noperspective|centroid|highp|mediump|lowp)\s+)*)(in|out|uniform)\s+(\w+)\s+(.+?)\s*$)");
    const std::regex declarator(R"(^\s*(\w+)\s*(\[[^\]]*\])?\s*$)");
    std::string declarations;
    std::string reads;
    std::vector<std::string> outputs;
    for (const std::string& text : statements) {
        std::smatch match;
        if (!std::regex_match(text, match, declaration))
            continue;
        const std::string storage = match[2];
        const std::string type = match[3];
        const bool sampler = type.find("sampler") != std::string::npos;
        if (storage == "uniform" && !sampler)
            continue; // plain uniforms stay inactive; setting an inactive uniform is no error
        declarations += text.substr(text.find_first_not_of(" \t")) + ";\n";
        std::stringstream names(match[4].str());
        std::string item;
        while (std::getline(names, item, ',')) {
            std::smatch nameMatch;
            if (!std::regex_match(item, nameMatch, declarator))
                continue;
            const std::string name = nameMatch[1].str() + (nameMatch[2].matched ? "[0]" : "");
            if (storage == "out") {
                outputs.push_back(name);
            } else {
                const std::string read = readAsVec4(type, name);
                if (!read.empty())
                    reads += "        colour += " + read + ";\n";
            }
        }
    }
    if (outputs.empty()) {
        declarations += "out vec4 fragColor;\n";
        outputs.push_back("fragColor");
    }

    std::string out = version + "\n";
    out += "// One-colour stand-in written by tovrin-bench: the inputs and samplers of the real fragment\n"
           "// stage are read only in a branch that never runs, so they stay active, and one colour is written.\n";
    out += preprocessor + declarations;
    out += "uniform int standInNeverSet; // never set, so always 0\n\n";
    out += "void main()\n{\n    vec4 colour = vec4(0.5, 0.5, 0.5, 1.0);\n";
    out += "    if (standInNeverSet != 0) {\n" + reads + "    }\n";
    for (const std::string& output : outputs)
        out += "    " + output + " = colour;\n";
    out += "}\n";
    return out;
}

void OneColourPrograms::build(const std::string& directory)
{
    // Built from a folder of this run's own, so a second bench with the same --out neither rewrites
    // the sources this one compiles nor compiles this one's; the copies in `directory` are written
    // whole afterwards (the last bench to finish leaves its own).
    std::string privateFolder = (std::filesystem::temp_directory_path() / "tovrin-bench-XXXXXX").string();
    if (mkdtemp(privateFolder.data()) == nullptr)
        Logger::instance().log(Logger::FATAL, "cannot make a folder for the one-colour shaders in " +
                                                  std::filesystem::temp_directory_path().string() + ": " +
                                                  std::strerror(errno));
    const FolderRemoval removal{privateFolder};
    ShaderManager& shaders = ShaderManager::instance();
    real = shaders.shaders;
    standIns.clear();
    std::vector<std::pair<std::string, std::string>> sources; // file name, text
    for (size_t i = 0; i < real.size(); ++i) {
        sources.emplace_back(shaders.names[i] + ".vs", attachedShaderSource(real[i]->program, GL_VERTEX_SHADER));
        sources.emplace_back(shaders.names[i] + ".fs",
                             oneColourFragmentSource(attachedShaderSource(real[i]->program, GL_FRAGMENT_SHADER)));
        std::string error;
        for (size_t k = sources.size() - 2; k < sources.size(); ++k)
            if (!writeCompleteFile(privateFolder + "/" + sources[k].first, sources[k].second.data(),
                                   sources[k].second.size(), error))
                Logger::instance().log(Logger::FATAL, error);
        const std::string base = privateFolder + "/" + shaders.names[i];
        standIns.push_back(new Shader((base + ".vs").c_str(), (base + ".fs").c_str()));
    }
    for (const auto& source : sources) {
        std::string error;
        if (!writeCompleteFile(directory + "/" + source.first, source.second.data(), source.second.size(), error))
            Logger::instance().log(Logger::FATAL, error);
    }
    // Building leaves the last stand-in bound in GL; the registry's current program goes back.
    if (!real.empty())
        real[size_t(shaders.currentIndex)]->activate();
}

void OneColourPrograms::use(bool useStandIns)
{
    if (standIns.size() != real.size())
        return;
    ShaderManager& shaders = ShaderManager::instance();
    shaders.shaders = useStandIns ? standIns : real;
    shaders.currentShader().activate();
}

void OneColourPrograms::useOnly(int index)
{
    if (standIns.size() != real.size())
        return;
    ShaderManager& shaders = ShaderManager::instance();
    shaders.shaders = real;
    if (index >= 0 && size_t(index) < real.size())
        shaders.shaders[size_t(index)] = standIns[size_t(index)];
    shaders.currentShader().activate();
}
