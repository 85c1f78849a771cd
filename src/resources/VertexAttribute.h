// VertexAttribute: points one attribute of the program in use at its part of the bound array
// buffer, for the nodes that feed attributes by the name the program gives them.
#pragma once

#include <GL/glew.h>

#include <cstddef>

// Sets the attribute at `location` to `size` components of `type`, `stride` bytes apart from
// `offset` on, and enables it. A program edited by hand may lack the attribute (its location is
// -1, which glVertexAttribPointer refuses): then nothing is set and false is returned.
bool feedVertexAttribute(GLint location, GLint size, GLenum type, GLsizei stride, size_t offset);
