// GL error names and the GL error check that follows the creation of GL objects
// (programs, textures, render targets, meshes): used at start-up and while nodes are built.
#pragma once

#include <GL/glew.h>

// Fixed text for a value returned by glGetError ("unknown GL error" for anything unlisted).
const char* glErrorName(GLenum error);

// Starts a GL error check: reads and discards the error flag left by earlier work.
void beginGLErrorCheck();

// Ends it: reads the error flag once and logs its name at ERROR if it is set. Nothing is undone.
void endGLErrorCheck();
