// VertexAttribute: the one place the nodes hand an attribute location to GL, so that an
// attribute the linked program does not have is skipped alike everywhere.
#include "resources/VertexAttribute.h"

bool feedVertexAttribute(GLint location, GLint size, GLenum type, GLsizei stride, size_t offset)
{
    if (location < 0)
        return false;
    glVertexAttribPointer(GLuint(location), size, type, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glEnableVertexAttribArray(GLuint(location));
    return true;
}
