// GL error names and the GL error check that follows the creation of GL objects
// (programs, textures, render targets, meshes): used at start-up and while nodes are built.
#include "resources/GLError.h"

#include "foundation/Logger.h"

const char* glErrorName(GLenum error)
{
    switch (error) {
    case 0x0500: return "GL_INVALID_ENUM";
    case 0x0501: return "GL_INVALID_VALUE";
    case 0x0502: return "GL_INVALID_OPERATION";
    case 0x0503: return "GL_STACK_OVERFLOW";
    case 0x0504: return "GL_STACK_UNDERFLOW";
    case 0x0505: return "GL_OUT_OF_MEMORY";
    case 0x8031: return "GL_TABLE_TOO_LARGE";
    default: return "unknown GL error";
    }
}

void beginGLErrorCheck()
{
    glGetError();
}

void endGLErrorCheck()
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        Logger::instance().log(Logger::ERROR, glErrorName(error));
}
