// SceneObject_PostEffect in a real GL context: the quad in its buffer and the attribute setup,
// which inputs are bound to which units and released in which order, the program stack and
// lock around the draw, and the image a copying effect really produces in a render target.
#include "support/GLTestContext.h"
#include "scene/SceneGLFixtures.h"

#include "scene/SceneObject_FBO.h"
#include "scene/SceneObject_PostEffect.h"

#include <array>

namespace {

using scene_test::copyFragmentShader;
using scene_test::quadVertexShader;

// Adds up all three inputs and uses the light, so that every input the node may set is active.
const char* const sumFragmentShader = R"(#version 330 core
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform vec4 Light0Position;
in vec2 uv;
out vec4 colour;
void main()
{
    vec3 sum = texture(texture1, uv).rgb + texture(texture2, uv).rgb + texture(texture3, uv).rgb;
    colour = vec4(sum * Light0Position.w, 1.0);
}
)";

// An unused sampler's unit: points at a unit no test binds anything to.
const GLint untouchedUnit = 31;

typedef std::array<unsigned char, 4> Pixel;

class SceneObject_PostEffectGLTest : public tovrin_test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        scene_test::loadFirstTexture();
        scene_test::addProgram("copy", quadVertexShader, copyFragmentShader);
        scene_test::addProgram("sum", quadVertexShader, sumFragmentShader);
        scene_test::addProgram("green", quadVertexShader, tovrin_test::greenQuadFragmentSource);
        ShaderManager::instance().activateShader("green");

        // One-texel inputs: red, green and blue.
        const char* const names[3] = {"red", "green", "blue"};
        for (int i = 0; i < 3; ++i) {
            unsigned char texel[4] = {0, 0, 0, 255};
            texel[i] = 255;
            inputTextures[i] = scene_test::createTexture(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, texel);
            TextureManager::instance().registerTexture(names[i], inputTextures[i]);
        }
    }

    // Draws the effect as the only child of target; returns the target's pixels.
    static std::vector<unsigned char> drawIntoTarget(SceneObject_PostEffect& effect, SceneObject_FBO& target)
    {
        target.children = {&effect};
        target.traverse(Matrix4(), MainPass);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        std::vector<unsigned char> pixels = tovrin_test::readPixelsRGBA(0, 0, target.width, target.height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    static Pixel firstPixel(const std::vector<unsigned char>& pixels)
    {
        return {pixels[0], pixels[1], pixels[2], pixels[3]};
    }

    GLuint inputTextures[3] = {};
};

TEST_F(SceneObject_PostEffectGLTest, QuadBufferHoldsTheStripAndAttributesReadItAsDoubles)
{
    SceneObject_PostEffect effect("copy", "red", "", "");

    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, effect.vertexBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    ASSERT_EQ(size, 192);
    std::array<double, 24> contents{};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 192, contents.data());
    EXPECT_EQ(contents, (std::array<double, 24>{
                            -1, 1, 0, 0, 1, 0,   // vertex 0: position, texture coordinates
                            -1, -1, 0, 0, 0, 0,  // vertex 1
                            1, 1, 0, 1, 1, 0,    // vertex 2
                            1, -1, 0, 1, 0, 0,   // vertex 3
                        }));

    effect.render();

    // The draw leaves its vertex array bound, with both attributes pointing into the quad.
    GLint boundArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    EXPECT_EQ(boundArray, static_cast<GLint>(effect.vertexArray));
    const GLuint program = scene_test::programNamed("copy");
    const struct {
        const char* attribute;
        size_t offset;
    } attributes[] = {{"in_Position", 0}, {"in_Texcoord", 24}};
    for (const auto& a : attributes) {
        SCOPED_TRACE(a.attribute);
        const GLint location = glGetAttribLocation(program, a.attribute);
        ASSERT_NE(location, -1);
        const auto attribute = [&](GLenum parameter) {
            GLint value = 0;
            glGetVertexAttribiv(location, parameter, &value);
            return value;
        };
        EXPECT_EQ(attribute(GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(attribute(GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_DOUBLE);
        EXPECT_EQ(attribute(GL_VERTEX_ATTRIB_ARRAY_SIZE), 3);
        EXPECT_EQ(attribute(GL_VERTEX_ATTRIB_ARRAY_STRIDE), 48);
        EXPECT_EQ(attribute(GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
        EXPECT_EQ(attribute(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), static_cast<GLint>(effect.vertexBuffer));
        void* pointer = nullptr;
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<size_t>(pointer), a.offset);
    }
}

TEST_F(SceneObject_PostEffectGLTest, InputsAreBoundAndReleasedInOrder)
{
    const GLuint program = scene_test::programNamed("sum");
    const char* const samplers[3] = {"texture1", "texture2", "texture3"};
    const struct {
        int inputs;
        const char* names[3];
        Pixel colour; // the sum of the inputs
    } cases[] = {
        {1, {"red", "", ""}, {255, 0, 0, 255}},
        {2, {"red", "green", ""}, {255, 255, 0, 255}},
        {3, {"red", "green", "blue"}, {255, 255, 255, 255}},
    };
    ShaderManager& shaders = ShaderManager::instance();
    TextureManager& textures = TextureManager::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputs) + " inputs");
        // Unused samplers must keep what they had.
        shaders.activateShader("sum");
        for (const char* sampler : samplers)
            glUniform1i(glGetUniformLocation(program, sampler), untouchedUnit);
        shaders.activateShader("green");
        SceneObject_FBO target(1, 1, "sum_output", false);
        const std::vector<GLint> freeBefore(textures.freeUnits.begin(), textures.freeUnits.end());

        SceneObject_PostEffect effect("sum", c.names[0], c.names[1], c.names[2]);
        EXPECT_EQ(firstPixel(drawIntoTarget(effect, target)), c.colour);

        // Input i took the i-th free unit, and its sampler names that unit; the texture is still bound there.
        for (int i = 0; i < 3; ++i) {
            GLint samplerUnit = 0;
            glGetUniformiv(program, glGetUniformLocation(program, samplers[i]), &samplerUnit);
            if (i >= c.inputs) {
                EXPECT_EQ(samplerUnit, untouchedUnit) << samplers[i];
                continue;
            }
            EXPECT_EQ(samplerUnit, freeBefore[i]) << samplers[i];
            GLint bound = 0;
            glActiveTexture(GL_TEXTURE0 + samplerUnit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(bound, static_cast<GLint>(inputTextures[i])) << samplers[i];
            EXPECT_EQ(textures.units.at(c.names[i]), -1) << samplers[i] << " released";
        }
        // Released in the order 1, 2, 3: their units went to the back of the free list in that order.
        std::vector<GLint> freeExpected(freeBefore.begin() + c.inputs, freeBefore.end());
        freeExpected.insert(freeExpected.end(), freeBefore.begin(), freeBefore.begin() + c.inputs);
        EXPECT_EQ(std::vector<GLint>(textures.freeUnits.begin(), textures.freeUnits.end()), freeExpected);

        GLfloat light[4] = {};
        glGetUniformfv(program, glGetUniformLocation(program, "Light0Position"), light);
        EXPECT_EQ(light[3], 1.0f);
    }
}

TEST_F(SceneObject_PostEffectGLTest, UnderALockedProgramDrawsWithItAndLeavesStackAndLock)
{
    // As inside the water node's mirrored scene: the caller pushed, made its program current and locked.
    ShaderManager& shaders = ShaderManager::instance();
    shaders.activateShader("copy");
    shaders.pushShader();
    shaders.activateShader("green");
    shaders.locked = true;
    const int32_t lockedIndex = shaders.currentIndex;

    SceneObject_FBO target(4, 4, "output", false);
    SceneObject_PostEffect effect("copy", "red", "", "");
    const std::vector<unsigned char> pixels = drawIntoTarget(effect, target);

    EXPECT_EQ(firstPixel(pixels), (Pixel{0, 255, 0, 255}));
    EXPECT_TRUE(shaders.locked);
    EXPECT_EQ(shaders.programStack.size(), 1u);
    EXPECT_EQ(shaders.currentIndex, lockedIndex);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(scene_test::programNamed("green")));
    EXPECT_EQ(TextureManager::instance().units.at("red"), -1);

    shaders.locked = false;
    shaders.restoreShader();
}

TEST_F(SceneObject_PostEffectGLTest, ThePreviousProgramIsCurrentAgainAfterTheDraw)
{
    const struct {
        const char* program;
        Pixel colour; // an unknown program leaves the previous one ("green") to draw the quad
    } cases[] = {
        {"copy", {255, 0, 0, 255}},
        {"no_such_program", {0, 255, 0, 255}},
    };
    ShaderManager& shaders = ShaderManager::instance();
    const int32_t previousIndex = shaders.currentIndex;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        SceneObject_FBO target(2, 2, "output", false);
        SceneObject_PostEffect effect(c.program, "red", "", "");

        EXPECT_EQ(firstPixel(drawIntoTarget(effect, target)), c.colour);

        EXPECT_EQ(shaders.currentIndex, previousIndex);
        EXPECT_TRUE(shaders.programStack.empty());
        EXPECT_FALSE(shaders.locked);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, static_cast<GLint>(scene_test::programNamed("green")));
    }
}

TEST_F(SceneObject_PostEffectGLTest, CopyEffectReproducesItsInputInATarget)
{
    // An 8 x 4 image in which every texel differs: the quad must map texel for texel, unflipped.
    const int width = 8, height = 4;
    std::vector<unsigned char> image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.insert(image.end(), {static_cast<unsigned char>(30 * x), static_cast<unsigned char>(60 * y),
                                       static_cast<unsigned char>(200 - 20 * x - 10 * y), 255});
    const GLuint texture = scene_test::createTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    TextureManager::instance().registerTexture("known", texture);

    SceneObject_FBO target(width, height, "output", false);
    SceneObject_PostEffect effect("copy", "known", "", "");
    EXPECT_EQ(drawIntoTarget(effect, target), image);
}

} // namespace
