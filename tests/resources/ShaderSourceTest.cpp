// ShaderSource: include expansion with its line map, and compiler logs told in the lines of the
// file the user edits (the include file's own lines when the fault is there).
#include "resources/ShaderSource.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

using tovrin_test::writeFile;

namespace {

// A shader of four lines whose second line includes a three-line file.
void writeIncludingShader()
{
    writeFile("shaders/water.fs", "#version 330 core\n#include \"light.glsl\"\nvoid main()\n{ broken }\n");
    writeFile("shaders/include/light.glsl", "// light\nuniform vec3 light;\nfloat bad = ;\n");
}

TEST(ShaderSourceTest, ExpandsIncludesAndMapsEveryLineToItsFile)
{
    writeIncludingShader();
    ShaderSource source;
    std::string error;
    ASSERT_TRUE(source.load("shaders/water.fs", error)) << error;
    EXPECT_EQ(source.text, "#version 330 core\n// light\nuniform vec3 light;\nfloat bad = ;\nvoid main()\n{ broken }\n");
    ASSERT_EQ(source.origins.size(), 6u);
    EXPECT_EQ(source.origins[3].file, "shaders/include/light.glsl");
    EXPECT_EQ(source.origins[3].line, 3);
    EXPECT_EQ(source.origins[5].file, "shaders/water.fs");
    EXPECT_EQ(source.origins[5].line, 4);
    EXPECT_EQ(source.files, (std::vector<std::string>{"shaders/water.fs", "shaders/include/light.glsl"}));
}

TEST(ShaderSourceTest, TranslatesEachDriversLogFormat)
{
    writeIncludingShader();
    ShaderSource source;
    std::string error;
    ASSERT_TRUE(source.load("shaders/water.fs", error)) << error;
    struct Case {
        const char* log;
        const char* expected;
    };
    const Case cases[] = {
        // Mesa: source:line(column)
        {"0:6(3): error: syntax error, unexpected '}'", "shaders/water.fs:4: error: syntax error, unexpected '}'"},
        {"0:4(14): error: syntax error", "shaders/include/light.glsl:3: error: syntax error"},
        // NVIDIA: source(line)
        {"0(6) : error C0000: syntax error", "shaders/water.fs:4: error C0000: syntax error"},
        // AMD and Intel on other systems
        {"ERROR: 0:4: '=' : syntax error", "shaders/include/light.glsl:3: error: '=' : syntax error"},
        // A line beyond the source, or no place at all, keeps the text after the file's name.
        {"0:99(1): error: odd", "shaders/water.fs: 0:99(1): error: odd"},
        {"error: linking failed", "shaders/water.fs: error: linking failed"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = source.translateLog(c.log);
        ASSERT_EQ(lines.size(), 1u) << c.log;
        EXPECT_EQ(lines[0], c.expected) << c.log;
    }
    EXPECT_EQ(source.translateLog("0:6(3): error: a\n\n0:2(1): warning: b\n").size(), 2u);
}

TEST(ShaderSourceTest, RefusesWhatTheBuildRefuses)
{
    struct Case {
        const char* include;  // the include file's text, null for none
        const char* expected; // the start of the error
    };
    const Case cases[] = {
        {nullptr, "shaders/a.fs:2: unknown shader include \"b.glsl\""},
        {"#include \"c.glsl\"\n", "shaders/include/b.glsl:1: shader include files cannot include others"},
    };
    for (const Case& c : cases) {
        writeFile("shaders/a.fs", "#version 330 core\n  #  include \"b.glsl\" // lights\n");
        std::remove("shaders/include/b.glsl");
        if (c.include != nullptr)
            writeFile("shaders/include/b.glsl", c.include);
        ShaderSource source;
        std::string error;
        EXPECT_FALSE(source.load("shaders/a.fs", error));
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
    ShaderSource missing;
    std::string error;
    EXPECT_FALSE(missing.load("shaders/none.fs", error));
    EXPECT_EQ(error, "shaders/none.fs: cannot read: No such file or directory");
}

} // namespace
