// Building one GLSL program from a file pair in a real context: the build log, every build failure,
// sources with CR LF line ends, and the uniform/attribute lookups with their warnings.
#include "resources/Shader.h"
#include "resources/ShaderManager.h"

#include "ResourceTestSupport.h"
#include "support/GLTestContext.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace tovrin_test;

namespace {

// True only when some log line equals `line` in full, so a longer line that merely starts with it
// does not count; the "Shader messages" check below depends on that exact match.
bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can only match at the very start, which makes this a prefix test.
bool anyStartsWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// Puts a '\r' before every '\n' and copies all other characters unchanged, so "a\nb\n" (4 bytes)
// becomes "a\r\nb\r\n" (6 bytes).
std::string withCrLf(const std::string& source)
{
    std::string result;
    for (char c : source) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

} // namespace

// Every test gets the same three files: red.fs and blue.fs differ only in the name of their colour
// uniform, so a uniform lookup shows which program answered.
class ShaderGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        writeFile("shaders/plain.vs", plainVertexSource());
        writeFile("shaders/red.fs", colourFragmentSource("red"));
        writeFile("shaders/blue.fs", colourFragmentSource("blue"));
    }

    // Each call to fresh() returns only the lines written since the previous call, which lets a
    // test check one step's output at a time.
    LogLines log;
};

TEST_F(ShaderGLTest, BuildLogsStartAndSuccessAndIsReady)
{
    // Built directly, not through ShaderManager, so nothing is registered and no program is made
    // current.
    const Shader shader("shaders/plain.vs", "shaders/red.fs");

    EXPECT_TRUE(shader.ready);
    EXPECT_EQ(glIsProgram(shader.program), GL_TRUE);
    EXPECT_EQ(log.fresh(), (std::vector<std::string>{
                               "TRACE Initializing shader object, given filenames: shaders/plain.vs and shaders/red.fs",
                               "DEBUG Successfully compiled and linked shaders/plain.vs and shaders/red.fs to a shader object",
                           }));
    // Building does not make the program current.
    EXPECT_EQ(Shader::activeProgram, 0u);
}

TEST_F(ShaderGLTest, BuildFailuresAreFatalAndRegisterNothing)
{
    // The two sentinels are compared by pointer in the loop, not by text, so the empty string in
    // empty_vertex is still written out as a real, empty file.
    const char* missing = nullptr;
    const char* directory = "(a directory of that name)";
    const std::string plain = plainVertexSource();
    const std::string broken = "#version 330 core\nvoid main() { this is not GLSL; }\n";
    // Compiles, but calls a function that no stage defines.
    const std::string unlinkable = "#version 330 core\n"
                                   "vec4 shade();\n"
                                   "out vec4 out_Color;\n"
                                   "void main() { out_Color = shade(); }\n";
    const struct {
        const char* name;
        const char* vertex;   // contents, or missing, or directory
        std::string fragment; // contents
        const char* fatal;
        // Only compile and link failures produce this block; read failures stop before anything
        // reaches the compiler.
        bool infoLog; // a "Shader messages" DEBUG block precedes the FATAL
    } cases[] = {
        {"missing_vertex", missing, colourFragmentSource("red"),
         "Could not read shader source code from shaders/missing_vertex.vs", false},
        {"empty_vertex", "", colourFragmentSource("red"),
         "Could not read shader source code from shaders/empty_vertex.vs (File was empty)", false},
        // fopen takes a directory and ftell then answers LONG_MAX: it is unreadable, not too big.
        {"directory_vertex", directory, colourFragmentSource("red"),
         "Could not read shader source code from shaders/directory_vertex.vs", false},
        {"broken_vertex", broken.c_str(), colourFragmentSource("red"), "Could not compile vertex shader", true},
        {"broken_fragment", plain.c_str(), broken, "Could not compile fragment shader", true},
        // With both stages broken only the vertex stage is reported.
        {"broken_both", broken.c_str(), broken, "Could not compile vertex shader", true},
        {"unlinkable", plain.c_str(), unlinkable, "Could not link shader program", true},
    };

    ShaderManager& manager = ShaderManager::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string vertexPath = std::string("shaders/") + c.name + ".vs";
        const std::string fragmentPath = std::string("shaders/") + c.name + ".fs";
        // A directory at the .vs path makes opening succeed and reading fail, which is a different
        // route from a file that does not exist.
        if (c.vertex == directory)
            std::filesystem::create_directories(vertexPath);
        else if (c.vertex != missing)
            writeFile(vertexPath, c.vertex);
        writeFile(fragmentPath, c.fragment);

        // Going through the manager lets the checks after the loop confirm that a failed build
        // adds nothing to its registry.
        EXPECT_EQ(fatalText([&] { manager.addShader(c.name, vertexPath, fragmentPath); }), c.fatal);

        const std::vector<std::string> lines = log.fresh();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "TRACE Initializing shader object, given filenames: " + vertexPath + " and " +
                                     fragmentPath);
        EXPECT_EQ(lines.back(), std::string("FATAL ") + c.fatal);
        EXPECT_EQ(contains(lines, "DEBUG Shader messages: "), c.infoLog);
        // In broken_both, this confirms the build stops at the vertex stage and never reports the
        // fragment stage as well.
        EXPECT_FALSE(contains(lines, "FATAL Could not compile fragment shader") &&
                     std::string(c.fatal) != "Could not compile fragment shader");
        EXPECT_FALSE(anyStartsWith(lines, "DEBUG Successfully"));
    }
    // All seven builds failed, so both registry lists must still be empty.
    EXPECT_TRUE(manager.shaders.empty());
    EXPECT_TRUE(manager.names.empty());

    // Mesa also hands the compiler and linker messages to the debug output as errors; they are
    // the expected outcome here, while the GL error flag itself must stay clear.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Clears anything the failed builds left behind, so the next test starts with no pending GL
    // errors.
    clearGLErrors();
}

TEST_F(ShaderGLTest, CrLfSourceReadsAndCompilesLikeLf)
{
    writeFile("shaders/crlf.vs", withCrLf(plainVertexSource()));
    writeFile("shaders/crlf.fs", withCrLf(colourFragmentSource("red")));

    GLint lfLength = 0, crlfLength = 0;
    GLchar* lfText = nullptr;
    GLchar* crlfText = nullptr;
    // readSource returns the length and a buffer allocated with new[], which the caller must
    // release with delete[] below.
    ASSERT_TRUE(Shader::readSource("shaders/plain.vs", lfLength, lfText));
    ASSERT_TRUE(Shader::readSource("shaders/crlf.vs", crlfLength, crlfText));
    // The CR LF file is seven bytes longer on disk (one '\r' for each of the shader's seven
    // lines), yet it reads back the same length as the LF source, so readSource strips the '\r'
    // characters.
    EXPECT_EQ(crlfLength, lfLength);
    EXPECT_EQ(std::string(crlfText), std::string(lfText));
    EXPECT_EQ(static_cast<size_t>(crlfLength), plainVertexSource().size());
    delete[] lfText;
    delete[] crlfText;

    const Shader lf("shaders/plain.vs", "shaders/red.fs");
    const Shader crlf("shaders/crlf.vs", "shaders/crlf.fs");
    ASSERT_TRUE(crlf.ready);
    // Equal locations show that both files compiled to the same interface.
    EXPECT_EQ(crlf.uniformLocation("red"), lf.uniformLocation("red"));
    EXPECT_EQ(crlf.attributeLocation("in_Position"), lf.attributeLocation("in_Position"));
}

TEST_F(ShaderGLTest, LookupsWarnOnlyOnTheInactiveProgram)
{
    Shader red("shaders/plain.vs", "shaders/red.fs");
    Shader blue("shaders/plain.vs", "shaders/blue.fs");
    red.activate();
    // Discards the lines logged by building and activating, so each case below sees only what its
    // own lookup logged.
    log.fresh();

    const struct {
        const char* kind;
        // A pointer to a member function lets a single loop test both the uniform and the
        // attribute lookup.
        GLint (Shader::*lookup)(const char*) const;
        const char* name;
        const char* warning;
    } cases[] = {
        {"uniform", &Shader::uniformLocation, "Camera_TransformMatrix",
         "WARNING While setting an uniform of an shader, the shader must be active!"},
        {"attribute", &Shader::attributeLocation, "in_Position",
         "WARNING While setting an attribute of an shader, the shader must be active!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const GLint onActive = (red.*c.lookup)(c.name);
        EXPECT_NE(onActive, -1);
        EXPECT_TRUE(log.fresh().empty());

        // The inactive program warns and still answers with its own location.
        EXPECT_NE((blue.*c.lookup)(c.name), -1);
        EXPECT_EQ(log.fresh(), std::vector<std::string>{c.warning});

        // A name the program does not have is -1, without a message on the active program.
        EXPECT_EQ((red.*c.lookup)("noSuchName"), -1);
        EXPECT_TRUE(log.fresh().empty());
    }
    // Only the red program declares "red", so looking up "blue" on it fails.
    EXPECT_NE(red.uniformLocation("red"), -1);
    EXPECT_EQ(red.uniformLocation("blue"), -1);
}

TEST_F(ShaderGLTest, ActivateUsesProgramAndUnreadyProgramIsRefused)
{
    Shader red("shaders/plain.vs", "shaders/red.fs");
    Shader blue("shaders/plain.vs", "shaders/blue.fs");
    red.activate();
    GLint inUse = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    EXPECT_EQ(static_cast<GLuint>(inUse), red.program);
    EXPECT_EQ(Shader::activeProgram, red.program);
    log.fresh();

    // ready is cleared by hand to reach the refusal branch; afterwards both the GL binding and
    // Shader::activeProgram must still point to red.
    blue.ready = false;
    blue.activate();
    EXPECT_EQ(log.fresh(), std::vector<std::string>{"ERROR Could not activate shader because it is not ready for use"});
    glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    EXPECT_EQ(static_cast<GLuint>(inUse), red.program);
    EXPECT_EQ(Shader::activeProgram, red.program);
}
