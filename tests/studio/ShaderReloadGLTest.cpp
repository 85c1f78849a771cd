// ShaderReload in a real context: programs built from data/shaders' layout (includes expanded
// here), a saved fault reported as FILE:LINE of the file edited (the include's own line when the
// fault is there) while the last good program stays in use, and the mended file picked up.
#include "ShaderReload.h"

#include "resources/ShaderManager.h"
#include "scene/ProgramNames.h"
#include "support/GLTestContext.h"
#include "support/RunPrograms.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

using tovrin_test::readFile;
using tovrin_test::writeFile;

namespace {

class ShaderReloadGLTest : public tovrin_test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::filesystem::copy(tovrin_test::sourceDir() + "/data/shaders", "edit",
                              std::filesystem::copy_options::recursive);
        tovrin_test::buildRunPrograms();
    }

    static GLuint program(const char* name)
    {
        ShaderManager& manager = ShaderManager::instance();
        for (size_t i = 0; i < manager.names.size(); ++i)
            if (manager.names[i] == name)
                return manager.shaders[i]->program;
        return 0;
    }

    // The file with `line` put in before its line `before` (from 1); the original text is returned.
    static std::string insertLine(const std::string& path, int before, const std::string& line)
    {
        const std::string original = readFile(path);
        size_t at = 0;
        for (int i = 1; i < before; ++i)
            at = original.find('\n', at) + 1;
        writeFile(path, original.substr(0, at) + line + "\n" + original.substr(at));
        return original;
    }
};

TEST_F(ShaderReloadGLTest, AFaultKeepsTheLastGoodProgramAndNamesTheEditedLine)
{
    ShaderReload reload("edit");
    EXPECT_EQ(reload.rebuildAll(), std::vector<std::string>());
    const GLuint built = program(waterProgramName);
    ASSERT_NE(built, 0u);
    // The water program stays bound between frames, as the last one a frame drew with: the next
    // frame's first uploads go to whatever is bound then.
    ShaderManager::instance().activateShader(waterProgramName);

    struct Case {
        const char* file;     // edited
        int line;             // where the fault goes
        bool severalPrograms; // an include shared by several programs
    };
    for (const Case& c : {Case{"edit/water.fs", 3, false}, Case{"edit/include/shadow_map.glsl", 4, true}}) {
        const GLuint before = program(waterProgramName);
        const std::string original = insertLine(c.file, c.line, "float broken = ;");
        int rebuilt = 0;
        const std::vector<std::string> errors = reload.rebuildFor({c.file}, rebuilt);
        // The driver's debug output reports the failed compile itself: expected here.
        tovrin_test::clearGLErrors();
        ASSERT_FALSE(errors.empty()) << c.file;
        const std::string place = std::string(c.file) + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(errors[0].rfind(place, 0), 0u) << errors[0];
        EXPECT_EQ(c.severalPrograms, rebuilt > 1) << rebuilt;
        EXPECT_EQ(program(waterProgramName), before) << "the last good program stays in use";
        EXPECT_EQ(reload.currentErrors(), errors);

        writeFile(c.file, original);
        EXPECT_EQ(reload.rebuildFor({c.file}, rebuilt), std::vector<std::string>());
        EXPECT_TRUE(reload.currentErrors().empty());
        EXPECT_NE(program(waterProgramName), before) << "the mended program is swapped in";
        GLint bound = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
        EXPECT_EQ(GLuint(bound), program(waterProgramName)) << "the bound program is the mended one";
        EXPECT_TRUE(glIsProgram(before) == GL_FALSE) << "the replaced program is deleted";
    }
    int rebuilt = 0;
    EXPECT_TRUE(reload.rebuildFor({"edit/unrelated.txt"}, rebuilt).empty());
    EXPECT_EQ(rebuilt, 0);
}

} // namespace
