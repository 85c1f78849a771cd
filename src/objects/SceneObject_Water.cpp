// SceneObject_Water: the sea, and the root of the mirrored scene drawn into "scene_reflection".
// preRender switches GL and the shader manager into reflection mode for the children; render
// switches back and draws the surface from the reflection, refraction, bump and shadow textures.
#include "objects/SceneObject_Water.h"

#include "foundation/Logger.h"
#include "resources/GLError.h"
#include "resources/ShaderManager.h"
#include "resources/VertexAttribute.h"
#include "resources/TextureManager.h"
#include "scene/ProgramNames.h"
#include "scene/RenderTargetNames.h"

namespace {

// A 200 x 200 square at height 0, as a four-vertex strip: positions first, then texture
// coordinates running 0..100 across the plane (the bump texture repeats).
const GLfloat squareData[20] = {
    -100.0f, 0.0f, -100.0f,
    -100.0f, 0.0f, 100.0f,
    100.0f, 0.0f, -100.0f,
    100.0f, 0.0f, 100.0f,
    0.0f, 0.0f,
    0.0f, 100.0f,
    100.0f, 0.0f,
    100.0f, 100.0f,
};
const GLsizeiptr texcoordOffset = 12 * sizeof(GLfloat);

} // namespace

SceneObject_Water::SceneObject_Water()
{
    beginGLErrorCheck();
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(squareData), squareData, GL_STATIC_DRAW);
    endGLErrorCheck();
    // Logged under this name rather than the class name: it is the line log readers search for.
    Logger::instance().log(Logger::DEBUG, "SceneObject_SimpleTriangle created");
}

// Leaves GL in reflection mode (front-face culling, clip distance 0) and the shader manager
// locked on the reflection program until render() runs after the children.
void SceneObject_Water::preRender()
{
    if (renderPass == LightViewPass)
        return;

    // The children are mirrored about y = 0, which turns their winding around.
    glCullFace(GL_FRONT);
    glEnable(GL_CLIP_DISTANCE0);

    ShaderManager& shaders = ShaderManager::instance();
    if (!shaders.locked)
        shaders.pushShader();
    shaders.activateShader(phongReflectionProgramName);
    shaders.locked = true;

    renderPass = ReflectionPass;
}

// Sets back-face culling and disables clip distance 0 outright rather than restoring what
// was there before the node; the program pushed in preRender is popped here. Leaves its vertex
// array and buffer bound with both attribute arrays enabled.
void SceneObject_Water::render()
{
    if (renderPass == LightViewPass)
        return;

    glCullFace(GL_BACK);
    glDisable(GL_CLIP_DISTANCE0);

    ShaderManager& shaders = ShaderManager::instance();
    TextureManager& textures = TextureManager::instance();
    shaders.locked = false;
    // No push: the entry preRender pushed is the one restored below.
    shaders.activateShader(waterProgramName);

    const GLint reflectionUnit = textures.bindTexture(reflectionTextureName);
    const GLint bumpUnit = textures.bindTexture("water_bump");
    const GLint refractionUnit = textures.bindTexture(refractionTextureName);

    Shader& shader = shaders.currentShader();
    const GLint position = shader.attributeLocation("in_Position");
    const GLint texcoord = shader.attributeLocation("in_Texcoord");
    const GLint refractionSampler = shader.uniformLocation("refraction_texture");
    const GLint reflectionSampler = shader.uniformLocation("reflection_texture");
    const GLint bumpSampler = shader.uniformLocation("water_texture");
    const GLint shadowSampler = shader.uniformLocation("shadowmap");

    // Only a water program that shades with the shadow map gets it bound.
    const bool usesShadowMap = shadowSampler != -1;
    if (usesShadowMap)
        glUniform1i(shadowSampler, textures.bindTexture(shadowMapTextureName));

    glUniform1i(reflectionSampler, reflectionUnit);
    glUniform1i(refractionSampler, refractionUnit);
    glUniform1i(bumpSampler, bumpUnit);

    uploadMatrices(true);

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    feedVertexAttribute(position, 3, GL_FLOAT, 0, 0);
    feedVertexAttribute(texcoord, 2, GL_FLOAT, 0, size_t(texcoordOffset));

    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    textures.releaseTexture(reflectionTextureName);
    textures.releaseTexture(refractionTextureName);
    textures.releaseTexture("water_bump");
    if (usesShadowMap)
        textures.releaseTexture(shadowMapTextureName);

    shaders.restoreShader();
}
