// Test helpers for GLSL fixtures: a program pair written into the test's working directory and
// registered in the ShaderManager, the GL program behind a registered name and its sampler units.
#pragma once

#include <GL/glew.h>

#include <string>

namespace tovrin_test {

// Writes a GLSL pair to shaders/<name>.vs and .fs and registers it in the ShaderManager under name.
void registerProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);

// The GL program registered under name (first registration); a test failure and 0 if there is none.
GLuint programNamed(const std::string& name);

// The texture unit the sampler uniform `sampler` of the program registered under name is set to.
GLint samplerUnit(const std::string& program, const std::string& sampler);

} // namespace tovrin_test
