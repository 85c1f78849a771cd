// Test helpers for GLSL fixtures: a program pair written into the test's working directory and
// registered in the ShaderManager, the GL program behind a registered name and its sampler units.
#pragma once

#include <GL/glew.h>

#include <string>

namespace tovrin_test {

// Vertex stage of stand-in programs for the nodes, instanced or not: the position through the camera
// matrices and element gl_InstanceID of the 128 instance matrices "Model_TransformMatrix" (all
// uniforms and attributes the nodes feed stay active), in_Texcoord passed on as texcoord.
extern const char* const instancedVertexSource;

// Vertex stage of a screen quad as the post effect's quad carries it (in_Texcoord a vec3): the
// position as given, the texture coordinates passed on as uv.
extern const char* const quadVertexSource;
// Fragment stage painting the quad plain green; reads uv (always >= 0) so that "in_Texcoord" stays active.
extern const char* const greenQuadFragmentSource;

// Writes a GLSL pair to shaders/<name>.vs and .fs and registers it in the ShaderManager under name.
void registerProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);

// The GL program registered under name (first registration); a test failure and 0 if there is none.
GLuint programNamed(const std::string& name);

// The texture unit the sampler uniform `sampler` of the program registered under name is set to.
GLint samplerUnit(const std::string& program, const std::string& sampler);

} // namespace tovrin_test
