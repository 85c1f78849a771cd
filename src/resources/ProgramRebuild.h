// ProgramRebuild: builds a registered program anew from its sources while the program runs, for
// shaders edited by hand: a failure is reported and the program in use stays as it was.
#pragma once

#include "resources/ShaderSource.h"

#include <GL/glew.h>

#include <string>
#include <vector>

class Shader;

// Compiles and links the pair; the new program, or 0 with the messages as "FILE:LINE: message"
// lines (the files and lines of the sources, includes included) in `errors`.
GLuint buildProgramFrom(const ShaderSource& vertex, const ShaderSource& fragment, std::vector<std::string>& errors);
// Puts `program` in the place of `shader`'s and deletes the old one; the next activation uses it.
void replaceProgram(Shader& shader, GLuint program);
