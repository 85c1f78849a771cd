// PassView: one full-screen triangle that samples a render target. Grey looks are written
// without the window's sRGB encoding, so a grey level in the file is the distance's fraction.
#include "app/PassView.h"

#include "foundation/Logger.h"
#include "resources/ProgramRebuild.h"
#include "resources/ShaderSource.h"
#include "resources/TextureManager.h"
#include "scene/RenderTargetNames.h"

#include <algorithm>

const std::vector<PassTarget> passTargets = {
    {"final", "final picture", nullptr, PassLook::Final},
    {"shadow-map", "shadow map (light distance as grey)", shadowMapTextureName, PassLook::LightDistance},
    {"scene-colour", "scene colour", sceneColorTextureName, PassLook::Colour},
    {"scene-depth", "scene depth (linear, grey)", sceneDepthTextureName, PassLook::Depth},
    {"refraction", "refraction", refractionTextureName, PassLook::Colour},
    {"reflection", "reflection", reflectionTextureName, PassLook::Colour},
    {"bloom-vertical", "bloom step 1 (bright parts, blurred vertically)", bloomVerticalTextureName, PassLook::Colour},
    {"bloom-horizontal", "bloom step 2 (blurred horizontally)", bloomHorizontalTextureName, PassLook::Colour},
    {"bloom", "bloom step 3 (the bloom image)", bloomTextureName, PassLook::Colour},
};

namespace {

const char* const vertexSource = R"(#version 330 core
out vec2 uv;
void main()
{
    // One triangle over the whole viewport, made from the vertex number alone.
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The shadow pass writes light distance / 100 (the light's far plane); its near plane is 40, so
// 0.4 .. 1 spans every occluder and 1 is the cleared "nothing". Depth is linearised with the
// viewer's near and far planes (0.1, 100) and shown as the fraction of that range.
const char* const fragmentSource = R"(#version 330 core
uniform sampler2D picture;
uniform int look;
in vec2 uv;
out vec4 colour;
void main()
{
    vec4 texel = texture(picture, uv);
    if (look == 0) {
        colour = vec4(texel.rgb, 1.0);
    } else if (look == 1) {
        float grey = clamp((texel.r - 0.4) / 0.6, 0.0, 1.0);
        colour = vec4(grey, grey, grey, 1.0);
    } else {
        const float near = 0.1;
        const float far = 100.0;
        float z = texel.r * 2.0 - 1.0;
        float distance = 2.0 * near * far / (far + near - z * (far - near));
        float grey = clamp((distance - near) / (far - near), 0.0, 1.0);
        colour = vec4(grey, grey, grey, 1.0);
    }
}
)";

} // namespace

void PassView::prepare()
{
    if (program != 0)
        return;
    ShaderSource vertex, fragment;
    vertex.assign("pass view (vertex stage)", vertexSource);
    fragment.assign("pass view (fragment stage)", fragmentSource);
    std::vector<std::string> errors;
    program = buildProgramFrom(vertex, fragment, errors);
    if (program == 0)
        Logger::instance().log(Logger::FATAL, "the pass view's program does not build: " + errors.front());
    // A core context draws only with a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &vertexArray);
}

void PassView::targetSize(const PassTarget& target, int& width, int& height)
{
    width = height = 0;
    const auto& textures = TextureManager::instance().textures;
    const auto found = target.texture != nullptr ? textures.find(target.texture) : textures.end();
    if (found == textures.end())
        return;
    // Read on a borrowed unit, which no node holds.
    TextureManager& manager = TextureManager::instance();
    const GLint unit = manager.borrowUnit();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, found->second);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    manager.returnUnit(unit);
}

void PassView::drawTexture(const PassTarget& target)
{
    prepare();
    TextureManager& manager = TextureManager::instance();
    const GLuint texture = manager.textures.at(target.texture);
    GLint previousProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    const GLint unit = manager.borrowUnit();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), unit);
    glUniform1i(glGetUniformLocation(program, "look"),
                target.look == PassLook::Colour ? 0 : target.look == PassLook::LightDistance ? 1 : 2);
    // Grey levels go out as they are; colour targets are sRGB textures, decoded when sampled and
    // encoded again on the way out, so they show as stored.
    const bool grey = target.look != PassLook::Colour;
    if (grey)
        glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    if (grey)
        glEnable(GL_FRAMEBUFFER_SRGB);
    glBindTexture(GL_TEXTURE_2D, 0);
    manager.returnUnit(unit);
    glUseProgram(GLuint(previousProgram));
}

void PassView::draw(const PassTarget& target, const Viewport& area)
{
    int width = 0;
    int height = 0;
    targetSize(target, width, height);
    if (width == 0 || height == 0)
        return;
    GLint saved[4];
    GLfloat savedClear[4];
    glGetIntegerv(GL_VIEWPORT, saved);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear);
    // Black around the target where its shape differs from the picture's.
    glViewport(area.x, area.y, area.width, area.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Viewport inside = pictureViewport(area.width, area.height, width, height);
    glViewport(area.x + inside.x, area.y + inside.y, inside.width, inside.height);
    drawTexture(target);
    glViewport(saved[0], saved[1], saved[2], saved[3]);
    glClearColor(savedClear[0], savedClear[1], savedClear[2], savedClear[3]);
}

std::vector<unsigned char> PassView::read(const PassTarget& target, int& width, int& height)
{
    targetSize(target, width, height);
    std::vector<unsigned char> rgb;
    if (width == 0 || height == 0)
        return rgb;
    // An sRGB picture of the target's size, so colour bytes come back exactly as the target holds them.
    GLint savedFramebuffer = 0;
    GLint saved[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, saved);
    TextureManager& manager = TextureManager::instance();
    const GLint unit = manager.borrowUnit();
    glActiveTexture(GL_TEXTURE0 + unit);
    GLuint picture = 0;
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    manager.returnUnit(unit);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
    glViewport(0, 0, width, height);
    drawTexture(target);

    rgb.resize(size_t(width) * size_t(height) * 3);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    // GL's rows start at the bottom; files start at the top.
    const size_t row = size_t(width) * 3;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgb.begin() + long(y * row), rgb.begin() + long((y + 1) * row),
                         rgb.begin() + long((height - 1 - y) * row));

    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(savedFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &picture);
    glViewport(saved[0], saved[1], saved[2], saved[3]);
    return rgb;
}
