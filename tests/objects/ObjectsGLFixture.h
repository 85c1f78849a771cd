// Shared fixture of the landscape-object GL tests: registers small GLSL programs under the names
// the nodes activate, solid 1x1 textures under the names they bind, and gives small off-screen
// targets to draw into, plus a probe node that records GL and shader-manager state mid-traversal.
#pragma once

#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestLog.h"
#include "support/TestPaths.h"
#include "support/TestPrograms.h"

#include "camera/Camera.h"
#include "foundation/Logger.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"
#include "scene/RenderTargetNames.h"
#include "scene/SceneObject.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace objects_test {

// Every test target is this many pixels square; the programs map the geometry onto [-1, 1].
const int targetSize = 64;

using Colour = std::array<int, 4>;

// The colour each test program paints with, so a pixel tells which program drew it.
inline const std::map<std::string, Colour>& signatures()
{
    static const std::map<std::string, Colour> table = {
        {"heightmap", {255, 0, 0, 255}},
        {"heightmap-simple", {0, 255, 0, 255}},
        {"heightmap-reflect", {0, 0, 255, 255}},
        {"skysphere", {255, 255, 0, 255}},
        {"light-sphere", {0, 255, 255, 255}},
        {"phong_shader-reflection", {255, 0, 255, 255}},
    };
    return table;
}

// The solid colour of every texture the nodes bind. The terrain's height map is white, so a
// terrain program paints its signature; the water mixes one channel from each of its inputs.
inline const std::map<std::string, Colour>& textureColours()
{
    static const std::map<std::string, Colour> table = {
        {"heightmap", {255, 255, 255, 255}},
        {"terrain_detail1", {10, 0, 0, 255}},
        {"terrain_detail2", {20, 0, 0, 255}},
        {shadowMapTextureName, {0, 100, 0, 255}},
        {"terrain_detail1_normal", {30, 0, 0, 255}},
        {"terrain_detail1_bump", {40, 0, 0, 255}},
        {"terrain_detail2_normal", {50, 0, 0, 255}},
        {"terrain_detail2_bump", {60, 0, 0, 255}},
        {"terrain_detail3", {70, 0, 0, 255}},
        {"terrain_detail3_normal", {80, 0, 0, 255}},
        {"terrain_detail3_bump", {90, 0, 0, 255}},
        {reflectionTextureName, {255, 0, 0, 255}},
        {refractionTextureName, {0, 255, 0, 255}},
        {"water_bump", {0, 0, 255, 255}},
        {"skysphere", {255, 255, 255, 255}},
    };
    return table;
}

// The eleven terrain textures and the samplers they feed, in the order the terrain binds them.
inline const std::vector<std::pair<std::string, std::string>>& terrainSamplers()
{
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"heightmap", "heightmap"},
        {"terrain_detail1", "detailTexture1"},
        {"terrain_detail2", "detailTexture2"},
        {shadowMapTextureName, "shadowmap"},
        {"terrain_detail1_normal", "detailTexture1_normal"},
        {"terrain_detail1_bump", "detailTexture1_bump"},
        {"terrain_detail2_normal", "detailTexture2_normal"},
        {"terrain_detail2_bump", "detailTexture2_bump"},
        {"terrain_detail3", "detailTexture3"},
        {"terrain_detail3_normal", "detailTexture3_normal"},
        {"terrain_detail3_bump", "detailTexture3_bump"},
    };
    return table;
}

inline std::string signatureVec3(const std::string& program)
{
    const Colour& c = signatures().at(program);
    return "vec3(" + std::to_string(c[0] / 255) + ".0, " + std::to_string(c[1] / 255) + ".0, " +
           std::to_string(c[2] / 255) + ".0)";
}

// Every vertex program writes clip distance 0, which the water node enables for its children.
const char* const terrainVertexSource = R"(#version 330 core
in vec3 in_Position;
void main()
{
    // Instance n is the n-th strip across x; together they cover the whole target.
    vec3 p = in_Position + vec3(float(gl_InstanceID) / 256.0, 0.0, 0.0);
    gl_Position = vec4(p.x * 2.0 - 1.0, p.z * 2.0 - 1.0, 0.0, 1.0);
    gl_ClipDistance[0] = 1.0;
}
)";

inline std::string terrainFragmentSource(const std::string& program)
{
    std::string source = "#version 330 core\n";
    for (const auto& input : terrainSamplers())
        source += "uniform sampler2D " + input.second + ";\n";
    source += "out vec4 colour;\nvoid main()\n{\n    vec2 uv = vec2(0.5);\n    vec4 others = vec4(0.0)";
    for (const auto& input : terrainSamplers())
        if (input.second != "heightmap")
            source += " + texture(" + input.second + ", uv)";
    source += ";\n    colour = vec4(" + signatureVec3(program) + ", 1.0) * texture(heightmap, uv);\n";
    // Keeps every sampler in use without changing the colour (texels never exceed 1).
    source += "    if (others.r > 1000.0)\n        colour = vec4(0.0);\n}\n";
    return source;
}

// The sky disc is shifted by 1/100 of the camera position taken from Camera_InverseTranslationMatrix.
const char* const skyVertexSource = R"(#version 330 core
in vec3 in_Position;
in vec2 in_Texcoord;
uniform mat4 Camera_InverseTranslationMatrix;
out vec2 texcoord;
void main()
{
    texcoord = in_Texcoord;
    gl_Position = vec4(in_Position.xy * 0.5 + Camera_InverseTranslationMatrix[3].xy * 0.01, 0.0, 1.0);
    gl_ClipDistance[0] = 1.0;
}
)";

inline std::string skyFragmentSource()
{
    return std::string("#version 330 core\nuniform sampler2D color_texture;\nin vec2 texcoord;\n"
                       "out vec4 colour;\nvoid main()\n{\n    colour = vec4(") +
           signatureVec3("skysphere") + ", 1.0) * texture(color_texture, texcoord);\n}\n";
}

// A disc of radius 0.5 at depth 0.5 (light sphere, and the reflection program drawing it).
const char* const discVertexSource = R"(#version 330 core
in vec3 in_Position;
void main()
{
    gl_Position = vec4(in_Position.xy * 0.5, 0.5, 1.0);
    gl_ClipDistance[0] = 1.0;
}
)";

inline std::string flatFragmentSource(const std::string& program)
{
    return "#version 330 core\nout vec4 colour;\nvoid main()\n{\n    colour = vec4(" + signatureVec3(program) +
           ", 1.0);\n}\n";
}

// The water plane (x, z in [-100, 100]) fills the target.
const char* const waterVertexSource = R"(#version 330 core
in vec3 in_Position;
in vec2 in_Texcoord;
out vec2 texcoord;
void main()
{
    texcoord = in_Texcoord;
    gl_Position = vec4(in_Position.x / 100.0, in_Position.z / 100.0, 0.0, 1.0);
}
)";

// Red from the reflection, green from the refraction, blue from the bump texture; with the
// shadow map, green is scaled by its green.
inline std::string waterFragmentSource(bool withShadowMap)
{
    std::string source = "#version 330 core\nuniform sampler2D reflection_texture;\n"
                         "uniform sampler2D refraction_texture;\nuniform sampler2D water_texture;\n";
    if (withShadowMap)
        source += "uniform sampler2D shadowmap;\n";
    source += "in vec2 texcoord;\nout vec4 colour;\nvoid main()\n{\n"
              "    colour = vec4(texture(reflection_texture, texcoord).r, texture(refraction_texture, texcoord).g,\n"
              "                  texture(water_texture, texcoord).b, 1.0);\n";
    if (withShadowMap)
        source += "    colour.g *= texture(shadowmap, texcoord).g;\n";
    source += "}\n";
    return source;
}

// The program current before any node runs (like the program the start-up makes current).
const char* const baseVertexSource = R"(#version 330 core
in vec3 in_Position;
void main() { gl_Position = vec4(in_Position, 1.0); }
)";
const char* const baseFragmentSource = R"(#version 330 core
out vec4 colour;
void main() { colour = vec4(0.5); }
)";

using tovrin_test::logLines;
using tovrin_test::programNamed;
using tovrin_test::registerProgram;
using tovrin_test::samplerUnit;
using tovrin_test::textureOnUnit;

// A framebuffer of targetSize x targetSize with an RGBA8 colour texture and a depth renderbuffer.
struct Target {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;

    Target()
    {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, targetSize, targetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, targetSize, targetSize);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    ~Target()
    {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &colour);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // Binds it as the draw target with a matching viewport and clears colour to 0 and depth to clearDepth.
    void bindAndClear(double clearDepth = 1.0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, targetSize, targetSize);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(clearDepth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The RGBA of the pixel at (x, y), y counted from the bottom.
    Colour pixel(int x, int y) const
    {
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        const std::vector<unsigned char> rgba = tovrin_test::readPixelsRGBA(x, y, 1, 1);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    Colour centre() const { return pixel(targetSize / 2, targetSize / 2); }
};

// A node that draws its subtree into a Target of its own, like a render target in the pipeline,
// and returns to the framebuffer and viewport in force before it.
class CaptureNode : public SceneObject {
public:
    void preRender() override
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
        glGetIntegerv(GL_VIEWPORT, previousViewport);
        target.bindAndClear();
    }
    void render() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    }

    Target target;

private:
    GLint previousFramebuffer = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
};

// What a ProbeNode saw when the traversal reached it.
struct ProbeRecord {
    RenderPass pass = -1;
    bool locked = false;
    std::string currentProgram; // name the shader manager holds for its current index
    GLint programInUse = 0;     // GL_CURRENT_PROGRAM
    size_t stackDepth = 0;
    GLint cullFaceMode = 0;
    bool clipDistance0 = false;
};

// A leaf that records the shader manager and GL state on entering, and draws nothing.
class ProbeNode : public SceneObject {
public:
    void preRender() override
    {
        ShaderManager& shaders = ShaderManager::instance();
        ProbeRecord record;
        record.pass = renderPass;
        record.locked = shaders.locked;
        record.currentProgram = shaders.names[static_cast<size_t>(shaders.currentIndex)];
        glGetIntegerv(GL_CURRENT_PROGRAM, &record.programInUse);
        record.stackDepth = shaders.programStack.size();
        glGetIntegerv(GL_CULL_FACE_MODE, &record.cullFaceMode);
        record.clipDistance0 = glIsEnabled(GL_CLIP_DISTANCE0) == GL_TRUE;
        records.push_back(record);
    }

    std::vector<ProbeRecord> records;
};

// The whole contents of a GL buffer (read through the copy-read binding, which no node uses).
template <typename T>
std::vector<T> bufferContents(GLuint buffer)
{
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<T> contents(static_cast<size_t>(size) / sizeof(T));
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(contents.size() * sizeof(T)),
                       contents.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return contents;
}

// Size in bytes and usage of a GL buffer.
struct BufferShape {
    GLint size = 0;
    GLint usage = 0;
};
inline BufferShape bufferShape(GLuint buffer)
{
    BufferShape shape;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &shape.size);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_USAGE, &shape.usage);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return shape;
}

// Registers the test programs and textures under the nodes' names, with the program "base"
// current and the program stack empty, as the start-up leaves them.
class ObjectsGLTest : public tovrin_test::GLTest {
protected:
    void SetUp() override
    {
        tovrin_test::GLTest::SetUp();
        if (HasFatalFailure())
            return;
        registerProgram("base", baseVertexSource, baseFragmentSource);
        for (const char* terrainProgram : {"heightmap", "heightmap-simple", "heightmap-reflect"})
            registerProgram(terrainProgram, terrainVertexSource, terrainFragmentSource(terrainProgram));
        registerProgram("skysphere", skyVertexSource, skyFragmentSource());
        registerProgram("light-sphere", discVertexSource, flatFragmentSource("light-sphere"));
        registerProgram("phong_shader-reflection", discVertexSource, flatFragmentSource("phong_shader-reflection"));
        ShaderManager::instance().activateShader("base");

        tovrin_test::loadFirstTexture();
        for (const auto& entry : textureColours())
            registerSolidTexture(entry.first, entry.second);

        // The camera at the origin keeps the sky disc centred.
        Camera::instance().position = Vector3(0.0f, 0.0f, 0.0f);
    }

    void TearDown() override
    {
        for (GLuint texture : solidTextures)
            glDeleteTextures(1, &texture);
        tovrin_test::GLTest::TearDown();
    }

    // "water", with or without the "shadowmap" sampler (registered per test: the variant matters).
    void registerWaterProgram(bool withShadowMap)
    {
        registerProgram("water", waterVertexSource, waterFragmentSource(withShadowMap));
    }

    // The GL texture registered under name.
    GLuint texture(const std::string& name) { return TextureManager::instance().textures.at(name); }

private:
    void registerSolidTexture(const std::string& name, const Colour& colour)
    {
        const unsigned char texel[4] = {static_cast<unsigned char>(colour[0]), static_cast<unsigned char>(colour[1]),
                                        static_cast<unsigned char>(colour[2]), static_cast<unsigned char>(colour[3])};
        const GLuint texture = tovrin_test::createTexture(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        TextureManager::instance().registerTexture(name, texture);
        solidTextures.push_back(texture);
    }

    std::vector<GLuint> solidTextures;
};

} // namespace objects_test
