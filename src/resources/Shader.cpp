// One linked GLSL program built from a vertex and a fragment shader file, registered at
// start-up by the ShaderManager and made current by name while the scene tree is drawn.
#include "resources/Shader.h"

#include "foundation/Logger.h"
#include "resources/GLError.h"
#include "resources/ShaderSource.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

GLuint Shader::activeProgram = 0;

namespace {

// The compiler's messages once more at ERROR, each as "FILE:LINE: message" of the file read, so
// the line to fix is named without reading the raw log above it.
void logPlacedErrors(GLuint shader, const char* path, const GLchar* source)
{
    ShaderSource placed;
    placed.assign(path, source);
    for (const std::string& line : placed.translateLog(Shader::infoLog(shader)))
        Logger::instance().log(Logger::ERROR, line);
}

} // namespace

bool Shader::readSource(const char* path, GLint& length, GLchar*& source)
{
    Logger& logger = Logger::instance();
    const std::string unreadable = std::string("Could not read shader source code from ") + path;
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        logger.log(Logger::FATAL, unreadable);

    // Only a regular file has a size to measure: fopen also opens a directory, whose end ftell
    // puts at LONG_MAX. A size the GLint length cannot hold is no shader source either.
    struct stat status {};
    long size = -1;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || size > maxSourceSize || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        logger.log(Logger::FATAL, unreadable);
    }
    if (size == 0) {
        std::fclose(file);
        logger.log(Logger::FATAL, unreadable + " (File was empty)");
    }

    GLchar* buffer = new (std::nothrow) GLchar[size + 1];
    if (buffer == nullptr) {
        std::fclose(file);
        logger.log(Logger::FATAL,
                   std::string("Could not reserve memory for shader source code (reading ") + path + ")");
    }

    // Text-mode reading: a two-character line end becomes one line feed, whatever the platform
    // does, so a file saved with CR LF compiles exactly like its LF twin.
    // Never more than the measured size, even if the file grew since it was measured.
    GLint count = 0;
    int c;
    while (count < size && (c = std::fgetc(file)) != EOF) {
        if (c == '\r') {
            const int next = std::fgetc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        buffer[count++] = static_cast<GLchar>(c);
    }
    buffer[count] = '\0';
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        delete[] buffer;
        logger.log(Logger::FATAL, unreadable);
    }

    length = count;
    source = buffer;
    return true;
}

std::string Shader::infoLog(GLuint object)
{
    const bool isShader = glIsShader(object) == GL_TRUE;
    GLint logLength = 0;
    if (isShader)
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &logLength);
    else
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &logLength);

    std::vector<GLchar> log(logLength > 0 ? logLength : 1, '\0');
    GLsizei written = 0;
    if (isShader)
        glGetShaderInfoLog(object, logLength, &written, log.data());
    else
        glGetProgramInfoLog(object, logLength, &written, log.data());

    return written > 0 ? std::string(log.data(), size_t(written)) : std::string();
}

void Shader::printInfoLog(GLuint object)
{
    const std::string log = infoLog(object);
    if (log.size() > 1)
        Logger::instance().log(Logger::DEBUG, "Shader messages: \n" + log);
}

Shader::Shader(const char* vertexPath, const char* fragmentPath)
{
    Logger& logger = Logger::instance();
    ready = false;
    logger.log(Logger::TRACE, std::string("Initializing shader object, given filenames: ") + vertexPath +
                                  " and " + fragmentPath);

    GLint vertexLength = 0;
    GLint fragmentLength = 0;
    GLchar* vertexSource = nullptr;
    GLchar* fragmentSource = nullptr;
    // The buffers are owned from the moment they are read, so a FATAL report further on (which
    // unwinds out of the constructor) frees them too.
    std::unique_ptr<GLchar[]> vertexText, fragmentText;
    bool sourcesRead = readSource(vertexPath, vertexLength, vertexSource);
    vertexText.reset(vertexSource);
    sourcesRead = sourcesRead && readSource(fragmentPath, fragmentLength, fragmentSource);
    fragmentText.reset(fragmentSource);
    if (!sourcesRead)
        logger.log(Logger::FATAL, "Could not initialize shader program");

    const GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vertexShader, 1, &vertexSource, &vertexLength);
    glShaderSource(fragmentShader, 1, &fragmentSource, &fragmentLength);

    // Both compiles are issued before either status is read, so the vertex stage reports first.
    glCompileShader(vertexShader);
    glCompileShader(fragmentShader);

    GLint status = 0;
    glGetShaderiv(vertexShader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        printInfoLog(vertexShader);
        logPlacedErrors(vertexShader, vertexPath, vertexSource);
        logger.log(Logger::FATAL, "Could not compile vertex shader");
    }
    glGetShaderiv(fragmentShader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        printInfoLog(fragmentShader);
        logPlacedErrors(fragmentShader, fragmentPath, fragmentSource);
        logger.log(Logger::FATAL, "Could not compile fragment shader");
    }

    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vertexShader);
    glAttachShader(linked, fragmentShader);
    glLinkProgram(linked);
    glGetProgramiv(linked, GL_LINK_STATUS, &status);
    if (status == 0) {
        printInfoLog(linked);
        logger.log(Logger::FATAL, "Could not link shader program");
    }

    logger.log(Logger::DEBUG, std::string("Successfully compiled and linked ") + vertexPath + " and " +
                                  fragmentPath + " to a shader object");
    program = linked;
    ready = true;
    // The shader objects stay attached to the program for its whole life.
}

void Shader::activate()
{
    if (!ready) {
        Logger::instance().log(Logger::ERROR, "Could not activate shader because it is not ready for use");
        return;
    }
    beginGLErrorCheck();
    glUseProgram(program);
    endGLErrorCheck();
    activeProgram = program;
}

GLint Shader::uniformLocation(const char* name) const
{
    if (activeProgram != program)
        Logger::instance().log(Logger::WARNING,
                               "While setting an uniform of an shader, the shader must be active!");
    return glGetUniformLocation(program, name);
}

GLint Shader::attributeLocation(const char* name) const
{
    if (activeProgram != program)
        Logger::instance().log(Logger::WARNING,
                               "While setting an attribute of an shader, the shader must be active!");
    return glGetAttribLocation(program, name);
}
