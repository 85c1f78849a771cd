// ProgramRebuild: a compile and link that reports instead of ending the program, and the swap of
// a registered Shader's GL program. Nodes look programs up by name at every draw and ask for
// uniform locations then, so the swapped program is picked up from the next frame on.
#include "resources/ProgramRebuild.h"

#include "resources/Shader.h"

namespace {

// Compiles one stage; 0 with its messages added to `errors`.
GLuint compileStage(GLenum stage, const ShaderSource& source, std::vector<std::string>& errors)
{
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.text.c_str();
    const GLint length = GLint(source.text.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 0)
        return shader;
    std::vector<std::string> lines = source.translateLog(Shader::infoLog(shader));
    if (lines.empty())
        lines.push_back(source.path + ": does not compile");
    errors.insert(errors.end(), lines.begin(), lines.end());
    glDeleteShader(shader);
    return 0;
}

} // namespace

GLuint buildProgramFrom(const ShaderSource& vertex, const ShaderSource& fragment, std::vector<std::string>& errors)
{
    const GLuint vertexShader = compileStage(GL_VERTEX_SHADER, vertex, errors);
    const GLuint fragmentShader = compileStage(GL_FRAGMENT_SHADER, fragment, errors);
    if (vertexShader == 0 || fragmentShader == 0) {
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // Flagged for deletion: they go with the program.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 0)
        return program;
    // A link error has no line of its own: it names the pair.
    const std::string log = Shader::infoLog(program);
    errors.push_back(vertex.path + " + " + fragment.path + ": does not link: " + log.substr(0, log.find('\n')));
    glDeleteProgram(program);
    return 0;
}

void replaceProgram(Shader& shader, GLuint program)
{
    const GLuint old = shader.program;
    shader.program = program;
    shader.ready = true;
    // Between frames the program last used stays bound, and the next frame's first nodes upload
    // into it before any activation: if that was the old one, the new one takes its place.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (GLuint(current) == old)
        glUseProgram(program);
    if (Shader::activeProgram == old)
        Shader::activeProgram = program;
    glDeleteProgram(old);
}
