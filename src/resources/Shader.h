// One linked GLSL program built from a vertex and a fragment shader file, registered at
// start-up by the ShaderManager and made current by name while the scene tree is drawn.
#pragma once

#include <GL/glew.h>

#include <string>

class Shader {
public:
    // Reads, compiles and links the pair; every failure is FATAL, so a returned Shader is ready.
    Shader(const char* vertexPath, const char* fragmentPath);

    // Reads a text file into a new zero-terminated buffer (caller frees it with delete[]);
    // length is the number of characters read (line ends translated). A path that is not a
    // regular file of at most maxSourceSize bytes, or whose reading fails, is FATAL as unreadable.
    static bool readSource(const char* path, GLint& length, GLchar*& source);
    // Largest source file read: its length and the terminating zero must fit a GLint.
    static constexpr long maxSourceSize = 0x7FFFFFFE;
    // Logs a shader's or program's info log at DEBUG if it holds more than one character.
    static void printInfoLog(GLuint object);
    // A shader's or program's info log ("" when it is empty).
    static std::string infoLog(GLuint object);

    // Makes this program the GL program in use (glUseProgram).
    void activate();
    // Location of a uniform of this program, -1 if inactive; warns if this program is not in use.
    GLint uniformLocation(const char* name) const;
    // Location of a vertex attribute of this program, -1 if none; warns if this program is not in use.
    GLint attributeLocation(const char* name) const;

    GLuint program = 0;  // GL program name
    bool ready = false;  // true only after a successful link

    // The program Shader::activate last passed to glUseProgram (0 before the first activation).
    static GLuint activeProgram;
};
