// Test helpers for GLSL fixtures: writing program pairs into the test's working directory and
// finding registered programs (see TestPrograms.h).
#include "support/TestPrograms.h"

#include "resources/ShaderManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace tovrin_test {

void registerProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource)
{
    const std::string vertexPath = "shaders/" + name + ".vs";
    const std::string fragmentPath = "shaders/" + name + ".fs";
    writeFile(vertexPath, vertexSource);
    writeFile(fragmentPath, fragmentSource);
    ShaderManager::instance().addShader(name, vertexPath, fragmentPath);
}

GLuint programNamed(const std::string& name)
{
    ShaderManager& shaders = ShaderManager::instance();
    for (size_t i = 0; i < shaders.names.size(); ++i)
        if (shaders.names[i] == name)
            return shaders.shaders[i]->program;
    ADD_FAILURE() << "no program registered as " << name;
    return 0;
}

GLint samplerUnit(const std::string& program, const std::string& sampler)
{
    const GLuint name = programNamed(program);
    GLint unit = -1;
    glGetUniformiv(name, glGetUniformLocation(name, sampler.c_str()), &unit);
    return unit;
}

} // namespace tovrin_test
