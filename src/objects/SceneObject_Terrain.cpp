// SceneObject_Terrain: the landscape's ground, drawn in the main, reflection and shadow passes.
// Construction uploads one flat strip; every render step picks the pass's program, binds the
// height map, the three detail materials and the shadow map, and draws 256 instances at once.
#include "objects/SceneObject_Terrain.h"

#include "platform/WindowLayer.h"
#include "foundation/Logger.h"
#include "resources/GLError.h"
#include "resources/ShaderManager.h"
#include "resources/VertexAttribute.h"
#include "resources/TextureManager.h"
#include "scene/ProgramNames.h"
#include "scene/RenderTargetNames.h"

#include <vector>

namespace {

// The strip: two columns of rows, one row step apart in x and z (the programs place instance n
// as the n-th strip across x and take the height from the height map).
const int rowCount = 256;
const double rowSpacing = 0.00390625;
const GLsizei instanceCount = 256;

// Each texture the terrain programs sample and the sampler uniform that receives its unit,
// in the order they are bound, set and released.
struct TextureInput {
    const char* texture;
    const char* sampler;
};
const TextureInput textureInputs[] = {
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
const int textureInputCount = sizeof(textureInputs) / sizeof(textureInputs[0]);

} // namespace

SceneObject_Terrain::SceneObject_Terrain()
{
    // Column x = 0 first (vertices 0..255), then column x = 1/256 (vertices 256..511).
    std::vector<double> vertices;
    vertices.reserve(2 * rowCount * 3);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < rowCount; ++row) {
            vertices.push_back(column * rowSpacing);
            vertices.push_back(0.0);
            vertices.push_back(row * rowSpacing);
        }
    }
    // One strip zig-zagging between the columns: 256, 0, 257, 1, ..., 511, 255 (faces +y).
    std::vector<GLuint> indices;
    indices.reserve(2 * rowCount);
    for (int row = 0; row < rowCount; ++row) {
        indices.push_back(static_cast<GLuint>(rowCount + row));
        indices.push_back(static_cast<GLuint>(row));
    }

    beginGLErrorCheck();

    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);

    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(double), vertices.data(), GL_STATIC_DRAW);

    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(), GL_STATIC_DRAW);
    indexCount = static_cast<GLint>(indices.size());

    // The attribute is pointed at the buffer in every render step, for the program of that pass;
    // the bindings made here stay in place.
    endGLErrorCheck();
    Logger::instance().log(Logger::DEBUG, "SceneObject_Terrain created");
}

SceneObject_Terrain::~SceneObject_Terrain()
{
    // Nodes are deleted at process exit, after the window library has taken the context away.
    if (!WindowLayer::hasCurrentContext())
        return;
    glDeleteBuffers(1, &indexBuffer);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

// Leaves its vertex array and both buffers bound with the position array enabled; changes no
// depth, blending or culling state.
void SceneObject_Terrain::render()
{
    ShaderManager& shaders = ShaderManager::instance();
    TextureManager& textures = TextureManager::instance();

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);

    const bool enteredLocked = shaders.locked;
    if (!shaders.locked)
        shaders.pushShader();

    // The mirrored scene under the water node is drawn with the reflection program locked; the
    // terrain needs its own reflection program there, so it opens the lock for its draw.
    bool openedLock = false;
    const char* program;
    if (renderPass == MainPass) {
        program = heightmapProgramName;
    } else if (renderPass == LightViewPass) {
        program = heightmapSimpleProgramName;
    } else {
        shaders.pushShader();
        openedLock = true;
        shaders.locked = false;
        program = heightmapReflectProgramName;
    }
    shaders.activateShader(program);
    uploadMatrices(true);

    Shader& shader = shaders.currentShader();
    const GLint position = shader.attributeLocation("in_Position");
    feedVertexAttribute(position, 3, GL_DOUBLE, 3 * sizeof(double), 0);

    GLint textureUnits[textureInputCount];
    for (int i = 0; i < textureInputCount; ++i)
        textureUnits[i] = textures.bindTexture(textureInputs[i].texture);
    for (int i = 0; i < textureInputCount; ++i)
        glUniform1i(shader.uniformLocation(textureInputs[i].sampler), textureUnits[i]);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glDrawElementsInstanced(GL_TRIANGLE_STRIP, indexCount, GL_UNSIGNED_INT, nullptr, instanceCount);

    for (int i = 0; i < textureInputCount; ++i)
        textures.releaseTexture(textureInputs[i].texture);

    // Back to the program current before the reflection program was pushed, and the lock as it
    // was on entry (a terrain drawn in pass 1 outside a locked subtree must not leave it locked).
    if (openedLock) {
        shaders.restoreShader();
        shaders.locked = enteredLocked;
    }
    shaders.restoreShader();
}
