// Test helpers for GLSL fixtures: writing program pairs into the test's working directory and
// finding registered programs (see TestPrograms.h).
#include "support/TestPrograms.h"

#include "resources/ShaderManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace tovrin_test {

// The index min(gl_InstanceID, 127) stays inside the 128 matrices even when more instances are
// drawn.
const char* const instancedVertexSource =
    "#version 330 core\n"
    "in vec3 in_Position;\n"
    "in vec2 in_Texcoord;\n"
    "uniform mat4 Camera_ProjectionMatrix;\n"
    "uniform mat4 Camera_TransformMatrix;\n"
    "uniform mat4 Model_TransformMatrix[128];\n"
    "out vec2 texcoord;\n"
    "void main()\n"
    "{\n"
    "    texcoord = in_Texcoord;\n"
    "    gl_Position = Camera_ProjectionMatrix * Camera_TransformMatrix\n"
    "                * Model_TransformMatrix[min(gl_InstanceID, 127)] * vec4(in_Position, 1.0);\n"
    "}\n";

// in_Texcoord is declared as a vec3 to match the quad's attribute, and only xy is passed on.
const char* const quadVertexSource = R"(#version 330 core
in vec3 in_Position;
in vec3 in_Texcoord;
out vec2 uv;
void main()
{
    uv = in_Texcoord.xy;
    gl_Position = vec4(in_Position, 1.0);
}
)";

// step(-1.0, uv.x) is 1 whenever uv.x >= -1, so every uv >= 0 gives green 1. Reading uv keeps the
// attribute from being optimised away.
const char* const greenQuadFragmentSource = R"(#version 330 core
in vec2 uv;
out vec4 colour;
void main() { colour = vec4(0.0, step(-1.0, uv.x), 0.0, 1.0); }
)";

void registerProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource)
{
    // Both paths are relative to the test's working directory.
    const std::string vertexPath = "shaders/" + name + ".vs";
    const std::string fragmentPath = "shaders/" + name + ".fs";
    writeFile(vertexPath, vertexSource);
    writeFile(fragmentPath, fragmentSource);
    // Both files are written first, so they exist when addShader receives their paths.
    ShaderManager::instance().addShader(name, vertexPath, fragmentPath);
}

GLuint programNamed(const std::string& name)
{
    ShaderManager& shaders = ShaderManager::instance();
    // names and shaders are searched as parallel lists, and the first matching name wins if a name
    // was registered twice.
    for (size_t i = 0; i < shaders.names.size(); ++i)
        if (shaders.names[i] == name)
            return shaders.shaders[i]->program;
    // ADD_FAILURE is non-fatal, so the test goes on with 0, which no GL program uses as its name.
    ADD_FAILURE() << "no program registered as " << name;
    return 0;
}

GLint samplerUnit(const std::string& program, const std::string& sampler)
{
    const GLuint name = programNamed(program);
    GLint unit = -1;
    // If the sampler is not active, its location is -1, the query raises a GL error and unit keeps
    // -1.
    glGetUniformiv(name, glGetUniformLocation(name, sampler.c_str()), &unit);
    return unit;
}

} // namespace tovrin_test
