// SphereStrip: the unit-sphere points and the strip upload the sky and light-marker nodes share.
// Runs while those nodes are built at pipeline assembly, never during a frame.
#include "objects/SphereStrip.h"

#include <cmath>

namespace SphereStrip {

namespace {

const double halfTurn = 3.1415926;
const double fullTurn = 6.2831852;

} // namespace

Point point(int ring, int column, int bandCount, int segmentCount)
{
    const double latitude = (static_cast<double>(ring) / bandCount - 0.5) * halfTurn;
    const double longitude = (column - 1) * fullTurn / segmentCount;
    return {std::cos(longitude) * std::cos(latitude), std::sin(longitude) * std::cos(latitude),
            -std::sin(latitude)};
}

GLint upload(const std::vector<double>& vertices, int doublesPerVertex, GLuint& vertexArray, GLuint& vertexBuffer,
             GLuint& indexBuffer)
{
    std::vector<GLuint> indices(vertices.size() / static_cast<size_t>(doublesPerVertex));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<GLuint>(i);

    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(double)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    return static_cast<GLint>(indices.size());
}

} // namespace SphereStrip
