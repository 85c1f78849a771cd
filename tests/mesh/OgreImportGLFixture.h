// Shared fixture of the plant-node GL tests: Ogre XML squares written as mesh files, solid JPEG
// textures, stand-in programs that each paint one colour, and a 64 x 64 target with the camera
// reduced to identity matrices, so a pixel tells which program drew and where.
#pragma once

#include "mesh/SceneObject_OgreImport.h"

#include "camera/Camera.h"
#include "resources/ShaderManager.h"
#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestPaths.h"
#include "support/TestPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace mesh_test {

using Colour = std::array<unsigned char, 3>;
inline const Colour red{255, 0, 0};
inline const Colour green{0, 255, 0};
inline const Colour blue{0, 0, 255};
inline const Colour white{255, 255, 255};
inline const Colour yellow{255, 255, 0};
inline const Colour black{0, 0, 0};

// A 4 x 4 JPEG of one colour.
inline void writeJpeg(const std::string& path, Colour colour)
{
    tovrin_test::writeSolidJpeg(path, colour[0], colour[1], colour[2]);
}

// An Ogre XML square of side 2 * half around the origin (z = 0), its texture coordinates
// spanning the image; optionally followed by a second submesh far off at x = 10.
inline std::string squareMesh(float half, bool withSecondSubmesh = false)
{
    std::ostringstream xml;
    xml << "<mesh><submeshes><submesh><geometry vertexcount=\"4\"><vertexbuffer>\n";
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        xml << "<vertex><position x=\"" << corners[i][0] * half << "\" y=\"" << corners[i][1] * half
            << "\" z=\"0\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"" << (corners[i][0] + 1) / 2
            << "\" v=\"" << (corners[i][1] + 1) / 2 << "\"/><tangent x=\"1\" y=\"0\" z=\"0\"/></vertex>\n";
    }
    xml << "</vertexbuffer></geometry><faces count=\"2\"><face v1=\"0\" v2=\"1\" v3=\"2\"/>"
           "<face v1=\"0\" v2=\"2\" v3=\"3\"/></faces></submesh>\n";
    if (withSecondSubmesh) {
        xml << "<submesh><geometry vertexcount=\"3\"><vertexbuffer>"
               "<vertex><position x=\"10\"/></vertex><vertex><position x=\"11\"/></vertex>"
               "<vertex><position x=\"10\" y=\"1\"/></vertex></vertexbuffer></geometry>"
               "<faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/></faces></submesh>\n";
    }
    xml << "</submeshes></mesh>\n";
    return xml.str();
}

// The plant's files where the default node looks for them: a square mesh of half side `half` and
// the colour texture (red), with the bump (black) and normal (blue) maps when asked for.
inline void writePlant(float half, bool withBump, bool withNormal)
{
    tovrin_test::writeFile("models/Tovrin.mesh.xml", squareMesh(half));
    writeJpeg("textures/Tovrin.color.jpg", red);
    if (withBump) {
        writeJpeg("textures/Tovrin.bump.jpg", black);
    }
    if (withNormal) {
        writeJpeg("textures/Tovrin.normal.jpg", blue);
    }
}

// A fragment shader that paints one colour and samples the listed samplers (so they stay active)
// without changing that colour visibly.
inline std::string fragmentSource(Colour colour, const std::vector<std::string>& samplers)
{
    std::ostringstream source;
    source << "#version 330 core\nin vec2 texcoord;\nout vec4 out_Color;\n";
    for (const std::string& sampler : samplers) {
        source << "uniform sampler2D " << sampler << ";\n";
    }
    source << "void main()\n{\n    vec4 sampled = vec4(0.0);\n";
    for (const std::string& sampler : samplers) {
        source << "    sampled += texture(" << sampler << ", texcoord);\n";
    }
    source << "    out_Color = vec4(" << colour[0] / 255.0 << ", " << colour[1] / 255.0 << ", " << colour[2] / 255.0
           << ", 1.0) + sampled * 1e-6;\n}\n";
    return source.str();
}

// A fragment shader that shows the colour texture.
inline const char* const texturedFragmentSource =
    "#version 330 core\n"
    "in vec2 texcoord;\n"
    "uniform sampler2D color_texture;\n"
    "out vec4 out_Color;\n"
    "void main()\n"
    "{\n"
    "    out_Color = texture(color_texture, texcoord);\n"
    "}\n";

// Registers a program; the first one registered is made current, as start-up leaves one current.
inline void addProgram(const std::string& name, const std::string& fragment)
{
    tovrin_test::registerProgram(name, tovrin_test::instancedVertexSource, fragment);
    ShaderManager& shaders = ShaderManager::instance();
    if (shaders.shaders.size() == 1) {
        shaders.activateShader(name);
    }
}

inline int programIndex(const std::string& name)
{
    const auto& names = ShaderManager::instance().names;
    return int(std::find(names.begin(), names.end(), name) - names.begin());
}

// A 64 x 64 colour target cleared to black, with the camera reduced to identity matrices.
class OgreImportGLTest : public tovrin_test::GLTest {
protected:
    static constexpr int size = 64;

    void SetUp() override
    {
        GLTest::SetUp();
        Camera::instance().projection = Matrix4();
        Camera::instance().view = Matrix4();
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colourBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, size, size);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colourBuffer);
        glDeleteFramebuffers(1, &framebuffer);
        GLTest::TearDown();
    }

    // The four programs the node chooses between, each painting its own colour.
    void addNodePrograms(const std::vector<std::string>& samplers = {})
    {
        addProgram("phong_shader", fragmentSource(red, samplers));
        addProgram("bump_shader", fragmentSource(green, samplers));
        addProgram("parallax_shader", fragmentSource(blue, samplers));
        addProgram("simple_shader", fragmentSource(white, samplers));
    }

    // The colour at a point given in clip coordinates (-1 .. 1).
    Colour pixelAt(float x, float y)
    {
        const int px = std::min(size - 1, int((x + 1) / 2 * size));
        const int py = std::min(size - 1, int((y + 1) / 2 * size));
        const std::vector<unsigned char> rgba = tovrin_test::readPixelsRGBA(px, py, 1, 1);
        return {rgba[0], rgba[1], rgba[2]};
    }

    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
};

inline ::testing::AssertionResult near(Colour actual, Colour expected)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(actual[c]) - int(expected[c])) > 3) {
            return ::testing::AssertionFailure() << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                                 << int(actual[2]) << "), expected (" << int(expected[0]) << ", "
                                                 << int(expected[1]) << ", " << int(expected[2]) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace mesh_test
