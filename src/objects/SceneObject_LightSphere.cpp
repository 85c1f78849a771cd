// SceneObject_LightSphere: the small always-visible sphere that marks the animated light, drawn
// in the main and light-view passes. Construction uploads a unit sphere with meridian tangents;
// every render step draws it with "light-sphere", which places it at "Light0Position".
#include "objects/SceneObject_LightSphere.h"

#include "objects/SphereStrip.h"

#include "foundation/Logger.h"
#include "resources/GLError.h"
#include "resources/ShaderManager.h"
#include "resources/VertexAttribute.h"
#include "scene/ProgramNames.h"

#include <cmath>
#include <vector>

namespace {

// 24 latitude bands of 24 segments.
const int bandCount = 24;
const int segmentCount = 24;
const int doublesPerVertex = 8; // position x, y, z; tangent x, y, z; u, v

// Point of ring k, column j (ring 0 at z = +1). Rings -1 and 25 lie beyond the poles and serve
// only for the tangents of the pole rings.
SphereStrip::Point spherePoint(int ring, int column)
{
    return SphereStrip::point(ring, column, bandCount, segmentCount);
}

// Appends the vertex of ring k, column j. The tangent runs along the meridian, from ring k - 1
// towards ring k + 1, normalised in single precision (every step rounded to float).
void appendVertex(std::vector<double>& vertices, int ring, int column)
{
    const SphereStrip::Point point = spherePoint(ring, column);
    const SphereStrip::Point next = spherePoint(ring + 1, column);
    const SphereStrip::Point previous = spherePoint(ring - 1, column);
    const float dx = static_cast<float>(next.x - previous.x);
    const float dy = static_cast<float>(next.y - previous.y);
    const float dz = static_cast<float>(next.z - previous.z);
    const float lengthSquared = dx * dx + dy * dy + dz * dz;
    const float length = std::sqrt(lengthSquared);
    const float inverseLength = 1.0f / length;

    vertices.push_back(point.x);
    vertices.push_back(point.y);
    vertices.push_back(point.z);
    vertices.push_back(dx * inverseLength);
    vertices.push_back(dy * inverseLength);
    vertices.push_back(dz * inverseLength);
    vertices.push_back(static_cast<double>(column) / segmentCount);
    vertices.push_back(static_cast<double>(ring) / bandCount);
}

} // namespace

SceneObject_LightSphere::SceneObject_LightSphere()
{
    // One strip running band after band: for each band, ring L - 1 then ring L at every column.
    std::vector<double> vertices;
    vertices.reserve(bandCount * (segmentCount + 1) * 2 * doublesPerVertex);
    for (int band = 1; band <= bandCount; ++band) {
        for (int column = 0; column <= segmentCount; ++column) {
            appendVertex(vertices, band - 1, column);
            appendVertex(vertices, band, column);
        }
    }
    // No clearing call first: an error left by earlier GL work is reported here as well.
    indexCount = SphereStrip::upload(vertices, doublesPerVertex, vertexArray, vertexBuffer, indexBuffer);

    // The bindings stay in place.
    endGLErrorCheck();
    Logger::instance().log(Logger::DEBUG, "SceneObject_LightSphere created");
}

// Leaves the depth test enabled, whatever its state before: the scene passes draw with it on.
// Also leaves its vertex array and both buffers bound with the position array enabled.
void SceneObject_LightSphere::render()
{
    ShaderManager& shaders = ShaderManager::instance();
    if (!shaders.locked)
        shaders.pushShader();
    shaders.activateShader(lightSphereProgramName);
    uploadMatrices(true);

    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);

    // Only the positions feed the program; tangents and texture coordinates stay unbound.
    const GLint position = shaders.currentShader().attributeLocation("in_Position");
    feedVertexAttribute(position, 3, GL_DOUBLE, doublesPerVertex * sizeof(double), 0);

    // The marker stays visible through the terrain and everything else.
    glDisable(GL_DEPTH_TEST);
    glDrawElements(GL_TRIANGLE_STRIP, indexCount, GL_UNSIGNED_INT, nullptr);
    glEnable(GL_DEPTH_TEST);

    shaders.restoreShader();
}
