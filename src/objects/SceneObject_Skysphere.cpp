// SceneObject_Skysphere: the textured sky around the viewer, drawn in the main pass and inside
// the mirrored scene. Construction uploads a unit sphere; every render step draws it with the
// program and texture "skysphere", opening the water's program lock for its own draw if it is set.
#include "objects/SceneObject_Skysphere.h"

#include "camera/Camera.h"
#include "foundation/Logger.h"
#include "objects/SphereStrip.h"
#include "resources/GLError.h"
#include "resources/ShaderManager.h"
#include "resources/VertexAttribute.h"
#include "resources/TextureManager.h"
#include "scene/ProgramNames.h"

#include <vector>

namespace {

// 28 latitude bands of 40 segments.
const int bandCount = 28;
const int segmentCount = 40;
const int doublesPerVertex = 5; // x, y, z, u, v

// Appends the point of ring k, column j: ring 0 is the pole at z = +1, ring 28 the one at z = -1;
// column 0 sits one segment before longitude 0, column 40 one segment before a full turn.
void appendPoint(std::vector<double>& vertices, int ring, int column)
{
    const SphereStrip::Point point = SphereStrip::point(ring, column, bandCount, segmentCount);
    vertices.push_back(point.x);
    vertices.push_back(point.y);
    vertices.push_back(point.z);
    vertices.push_back(static_cast<double>(column) / segmentCount);
    vertices.push_back(static_cast<double>(ring) / bandCount);
}

} // namespace

SceneObject_Skysphere::SceneObject_Skysphere()
{
    // One strip running band after band: for each band, ring i then ring i - 1 at every column.
    std::vector<double> vertices;
    vertices.reserve(bandCount * (segmentCount + 1) * 2 * doublesPerVertex);
    for (int band = 1; band <= bandCount; ++band) {
        for (int column = 0; column <= segmentCount; ++column) {
            appendPoint(vertices, band, column);
            appendPoint(vertices, band - 1, column);
        }
    }
    // No clearing call first: an error left by earlier GL work is reported here as well.
    indexCount = SphereStrip::upload(vertices, doublesPerVertex, vertexArray, vertexBuffer, indexBuffer);

    // The vertex array object stays bound; render() binds both buffers again.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    endGLErrorCheck();
    Logger::instance().log(Logger::DEBUG, "SceneObject_SkySphere created");
}

// Changes no depth, blending or culling state: the sky takes whatever the surrounding pass set.
// Leaves no buffer or vertex array object bound.
void SceneObject_Skysphere::render()
{
    ShaderManager& shaders = ShaderManager::instance();
    TextureManager& textures = TextureManager::instance();

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);

    // Inside the mirrored scene the reflection program is locked; the sky keeps its own program.
    const bool enteredLocked = shaders.locked;
    shaders.locked = false;
    shaders.pushShader();
    shaders.activateShader(skysphereProgramName);
    uploadMatrices(false);

    Shader& shader = shaders.currentShader();

    // The camera position as a translation, for the program to centre the sphere on the viewer.
    const Vector3 eye = Camera::instance().position;
    Matrix4 eyeTranslation;
    eyeTranslation[12] = eye.x;
    eyeTranslation[13] = eye.y;
    eyeTranslation[14] = eye.z;
    glUniformMatrix4fv(shader.uniformLocation("Camera_InverseTranslationMatrix"), 1, GL_FALSE,
                       eyeTranslation.data());

    const GLsizei stride = doublesPerVertex * sizeof(double);
    const GLint position = shader.attributeLocation("in_Position");
    const GLint texcoord = shader.attributeLocation("in_Texcoord");
    feedVertexAttribute(position, 3, GL_DOUBLE, stride, 0);
    feedVertexAttribute(texcoord, 2, GL_DOUBLE, stride, 3 * sizeof(double));

    glUniform1i(shader.uniformLocation("color_texture"), textures.bindTexture("skysphere"));

    glDrawElements(GL_TRIANGLE_STRIP, indexCount, GL_UNSIGNED_INT, nullptr);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);

    textures.releaseTexture("skysphere");
    shaders.restoreShader();
    if (enteredLocked)
        shaders.locked = true;
}
