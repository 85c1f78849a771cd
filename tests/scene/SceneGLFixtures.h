// Shared pieces of the scene-graph GL tests: small GLSL programs written into the test's working
// directory, the texture-unit list filled the way start-up fills it, textures with known pixels,
// probe nodes that record what the traversal hands them, and a spy on a few GL entry points.
#pragma once

#include "support/TestImages.h"
#include "support/TestPaths.h"
#include "support/TestPrograms.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "scene/SceneObject.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace scene_test {

using tovrin_test::createTexture;
using tovrin_test::loadFirstTexture;
using tovrin_test::programNamed;

// Writes a GLSL pair to shaders/<name>.vs and .fs and registers it in the ShaderManager.
inline void addProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource)
{
    tovrin_test::registerProgram(name, vertexSource, fragmentSource);
}

// The screen quad's vertex stage of the support helpers.
using tovrin_test::quadVertexSource;
const char* const quadVertexShader = quadVertexSource;

// Copies "texture1" to the output.
const char* const copyFragmentShader = R"(#version 330 core
uniform sampler2D texture1;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(texture1, uv); }
)";

// Level 0 of a float texture as RGBA floats.
inline std::vector<float> readTextureRGBAFloat(GLuint texture, int width, int height)
{
    std::vector<float> texels(static_cast<size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// A node that records what the traversal hands it and runs optional hooks in its two steps.
class ProbeNode : public SceneObject {
public:
    explicit ProbeNode(std::string name = "probe", std::vector<std::string>* journal = nullptr)
        : name(std::move(name)), journal(journal) {}

    void preRender() override
    {
        if (journal != nullptr)
            journal->push_back("pre " + name);
        passes.push_back(renderPass);
        if (onPreRender)
            onPreRender(*this);
    }
    void render() override
    {
        if (journal != nullptr)
            journal->push_back("render " + name);
        worlds.push_back(worldMatrix);
        if (onRender)
            onRender(*this);
    }

    std::string name;
    std::vector<std::string>* journal;
    std::vector<RenderPass> passes;      // renderPass seen by each preRender
    std::vector<Matrix4> worlds;         // worldMatrix seen by each render
    std::function<void(ProbeNode&)> onPreRender;
    std::function<void(ProbeNode&)> onRender;
};

// Stands in for the water node: hands pass 1 to its children, except in pass 2 where it does nothing.
class WaterLikeNode : public SceneObject {
public:
    void preRender() override
    {
        if (renderPass == LightViewPass)
            return;
        ++actions;
        renderPass = ReflectionPass;
    }
    void render() override
    {
        if (renderPass == LightViewPass)
            return;
        ++actions;
    }

    int actions = 0; // steps in which it did something
};

// While alive, records calls to a few GL entry points (through GLEW's function pointers);
// every call still goes through to GL.
class GLCallSpy {
public:
    GLCallSpy()
    {
        uniformLookups.clear();
        matrix4Uploads.clear();
        matrix3Uploads = vec4Uploads = renderbufferDeletes = 0;
        realGetUniformLocation = __glewGetUniformLocation;
        realUniformMatrix4fv = __glewUniformMatrix4fv;
        realUniformMatrix3fv = __glewUniformMatrix3fv;
        realUniform4f = __glewUniform4f;
        realDeleteRenderbuffers = __glewDeleteRenderbuffers;
        __glewGetUniformLocation = getUniformLocation;
        __glewUniformMatrix4fv = uniformMatrix4fv;
        __glewUniformMatrix3fv = uniformMatrix3fv;
        __glewUniform4f = uniform4f;
        __glewDeleteRenderbuffers = deleteRenderbuffers;
    }
    ~GLCallSpy()
    {
        __glewGetUniformLocation = realGetUniformLocation;
        __glewUniformMatrix4fv = realUniformMatrix4fv;
        __glewUniformMatrix3fv = realUniformMatrix3fv;
        __glewUniform4f = realUniform4f;
        __glewDeleteRenderbuffers = realDeleteRenderbuffers;
    }
    GLCallSpy(const GLCallSpy&) = delete;
    GLCallSpy& operator=(const GLCallSpy&) = delete;

    inline static std::vector<std::string> uniformLookups; // names passed to glGetUniformLocation
    inline static std::vector<GLint> matrix4Uploads;       // locations passed to glUniformMatrix4fv
    inline static int matrix3Uploads = 0;
    inline static int vec4Uploads = 0;
    inline static int renderbufferDeletes = 0;

private:
    static GLint GLAPIENTRY getUniformLocation(GLuint program, const GLchar* name)
    {
        uniformLookups.emplace_back(name);
        return realGetUniformLocation(program, name);
    }
    static void GLAPIENTRY uniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
    {
        matrix4Uploads.push_back(location);
        realUniformMatrix4fv(location, count, transpose, value);
    }
    static void GLAPIENTRY uniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
    {
        ++matrix3Uploads;
        realUniformMatrix3fv(location, count, transpose, value);
    }
    static void GLAPIENTRY uniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
    {
        ++vec4Uploads;
        realUniform4f(location, x, y, z, w);
    }
    static void GLAPIENTRY deleteRenderbuffers(GLsizei n, const GLuint* renderbuffers)
    {
        ++renderbufferDeletes;
        realDeleteRenderbuffers(n, renderbuffers);
    }

    inline static PFNGLGETUNIFORMLOCATIONPROC realGetUniformLocation = nullptr;
    inline static PFNGLUNIFORMMATRIX4FVPROC realUniformMatrix4fv = nullptr;
    inline static PFNGLUNIFORMMATRIX3FVPROC realUniformMatrix3fv = nullptr;
    inline static PFNGLUNIFORM4FPROC realUniform4f = nullptr;
    inline static PFNGLDELETERENDERBUFFERSPROC realDeleteRenderbuffers = nullptr;
};

} // namespace scene_test
