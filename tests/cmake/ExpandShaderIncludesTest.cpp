// The shader include expander (cmake/ExpandShaderIncludes.cmake), the build step that writes the
// run directory's self-contained shaders, run as the build runs it.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The build step that writes the shaders into the run directory (cmake/ExpandShaderIncludes.cmake),
// run on small sources in the working directory: an include line becomes the included text
// byte for byte (GLSL semicolons included, which CMake lists would split on); an include that does
// not exist, or one inside an include file, stops the build naming the file and the line.
TEST(ShaderIncludeExpansion, ExpandsKnownIncludesAndRejectsTheRest)
{
    const struct {
        const char* name;
        const char* source;
        const char* includeText;
        bool succeeds;
        const char* expected; // the expanded file, or a part of the error message
    } cases[] = {
        {"expanded in place",
         "#version 330 core\n// Uses the helper; a comment naming #include \"helper.glsl\" stays.\n\n"
         "#include \"helper.glsl\"\n\nvoid main() { fragColor = vec4(helper(), 1.0); }\n",
         "// Helper banner.\n\nfloat helper() { float a[2] = float[](1.0, 2.0); return a[1]; }\n", true,
         "#version 330 core\n// Uses the helper; a comment naming #include \"helper.glsl\" stays.\n\n"
         "// Helper banner.\n\nfloat helper() { float a[2] = float[](1.0, 2.0); return a[1]; }\n\n"
         "void main() { fragColor = vec4(helper(), 1.0); }\n"},
        {"unknown include", "#version 330 core\n\n#include \"helper.glsl\"\n#include \"missing.glsl\"\n",
         "// Helper banner.\n", false, "shader.fs:4: unknown shader include \"missing.glsl\""},
        {"nested include", "#version 330 core\n#include \"helper.glsl\"\n",
         "// Helper banner.\n#include \"other.glsl\"\n", false, "cannot include others"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::remove("expanded.fs");
        tovrin_test::writeFile("shader.fs", row.source);
        tovrin_test::writeFile("include/helper.glsl", row.includeText);
        const std::string command = "cmake -DSOURCE=shader.fs -DOUTPUT=expanded.fs -DINCLUDE_DIR=include -P "
                                    + tovrin_test::sourceDir() + "/cmake/ExpandShaderIncludes.cmake > output.txt 2>&1";
        const int status = std::system(command.c_str());
        const std::string output = tovrin_test::readFile("output.txt");
        if (row.succeeds) {
            EXPECT_EQ(status, 0) << output;
            EXPECT_EQ(tovrin_test::readFile("expanded.fs"), row.expected);
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(output.find(row.expected), std::string::npos) << output;
            EXPECT_EQ(tovrin_test::readFile("expanded.fs"), "") << "a half-expanded shader was written";
        }
    }
}
