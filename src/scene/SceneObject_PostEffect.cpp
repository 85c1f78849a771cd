// SceneObject_PostEffect: the full-screen passes of the frame's end (the three bloom steps and the
// final combination into the window). Each draws one quad with its program and input textures.
// Leaves behind: its vertex array and buffer bound, and both quad attribute arrays enabled.
#include "scene/SceneObject_PostEffect.h"

#include "foundation/Logger.h"
#include "resources/GLError.h"
#include "resources/ShaderManager.h"
#include "resources/VertexAttribute.h"
#include "resources/TextureManager.h"

namespace {

// Four vertices of a triangle strip covering clip space: position (x, y, z), texture coordinates (u, v, w).
const GLdouble quadVertices[24] = {
    -1.0,  1.0, 0.0,   0.0, 1.0, 0.0,
    -1.0, -1.0, 0.0,   0.0, 0.0, 0.0,
     1.0,  1.0, 0.0,   1.0, 1.0, 0.0,
     1.0, -1.0, 0.0,   1.0, 0.0, 0.0,
};
const GLsizei vertexStride = 6 * sizeof(GLdouble);

// Binds a named input to a unit and points the sampler uniform at it.
void bindInput(Shader& shader, const std::string& textureName, const char* samplerName)
{
    const GLint unit = TextureManager::instance().bindTexture(textureName);
    glUniform1i(shader.uniformLocation(samplerName), unit);
}

// Drawing into the window while the picture leaves bars beside or above and below it, paints the
// whole window black first: the bars are black whatever clear colour a render target set last.
// Puts the clear colour and the scissor test back.
void blackenWindowAroundPicture()
{
    if (!SceneObject_PostEffect::windowHasBars)
        return;
    GLint drawFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    if (drawFramebuffer != 0)
        return;

    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
}

} // namespace

bool SceneObject_PostEffect::windowHasBars = false;

SceneObject_PostEffect::SceneObject_PostEffect(const std::string& programName, const std::string& texture1Name,
                                               const std::string& texture2Name, const std::string& texture3Name)
    : vertexBuffer(0), vertexArray(0), programName(programName), texture1Name(texture1Name),
      texture2Name(texture2Name), texture3Name(texture3Name)
{
    beginGLErrorCheck();
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quadVertices), quadVertices, GL_STATIC_DRAW);
    endGLErrorCheck();
    Logger::instance().log(Logger::DEBUG, "SceneObject_PostEffect created");
}

SceneObject_PostEffect::~SceneObject_PostEffect() = default;

void SceneObject_PostEffect::render()
{
    ShaderManager& shaders = ShaderManager::instance();
    TextureManager& textures = TextureManager::instance();

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);

    // Under a locked program (the mirrored scene) the push is skipped and the activation does nothing.
    if (!shaders.locked)
        shaders.pushShader();
    shaders.activateShader(programName);
    Shader& shader = shaders.currentShader();

    // The quad is already in clip space: no matrices, only the light for effects that want it.
    uploadLightPosition();

    // Attributes are set at every draw, as the program in use may differ from draw to draw.
    const GLint positionLocation = shader.attributeLocation("in_Position");
    const GLint texcoordLocation = shader.attributeLocation("in_Texcoord");
    feedVertexAttribute(positionLocation, 3, GL_DOUBLE, vertexStride, 0);
    feedVertexAttribute(texcoordLocation, 3, GL_DOUBLE, vertexStride, 3 * sizeof(GLdouble));

    bindInput(shader, texture1Name, "texture1");
    if (!texture2Name.empty())
        bindInput(shader, texture2Name, "texture2");
    if (!texture3Name.empty())
        bindInput(shader, texture3Name, "texture3");

    blackenWindowAroundPicture();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    textures.releaseTexture(texture1Name);
    if (!texture2Name.empty())
        textures.releaseTexture(texture2Name);
    if (!texture3Name.empty())
        textures.releaseTexture(texture3Name);

    shaders.restoreShader();
}
