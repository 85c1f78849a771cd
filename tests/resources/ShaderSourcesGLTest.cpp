// The GLSL programs in a real context, as the build writes them into the run directory (their
// include lines expanded): every pair builds through the ShaderManager, and every program reads
// what its node feeds it (an input the program leaves unused is optimised away, and a node that
// hands its -1 location to glEnableVertexAttribArray raises a GL error).
#include "support/GLTestContext.h"
#include "support/RunPrograms.h"

#include "app/StartupFiles.h"
#include "resources/ShaderManager.h"

#include <algorithm>
#include <string>
#include <vector>

using tovrin_test::GLTest;
using tovrin_test::ProgramCase;

class ShaderSourcesGLTest : public GLTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ShaderSourcesGLTest, BuildsAndReadsEveryInputItsNodeFeeds)
{
    const ProgramCase& row = GetParam();
    Shader& shader = tovrin_test::buildProgram(row);
    ASSERT_TRUE(shader.ready);

    for (const char* attribute : row.attributes)
        EXPECT_NE(glGetAttribLocation(shader.program, attribute), -1) << attribute << " is not active";
    for (const char* uniform : row.uniforms)
        EXPECT_NE(glGetUniformLocation(shader.program, uniform), -1) << uniform << " is not active";
    for (const char* uniform : row.unread)
        EXPECT_EQ(glGetUniformLocation(shader.program, uniform), -1) << uniform << " must not be read";

    // The plant node sends 128 instance matrices at once; a shorter array or a plain matrix
    // would make that call fail.
    if (row.instanced) {
        const GLint location = glGetUniformLocation(shader.program, "Model_TransformMatrix");
        ASSERT_NE(location, -1);
        GLint count = 0;
        glGetProgramiv(shader.program, GL_ACTIVE_UNIFORMS, &count);
        bool found = false;
        for (GLint i = 0; i < count; ++i) {
            char name[128];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(shader.program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
            if (std::string(name).rfind("Model_TransformMatrix", 0) == 0) {
                found = true;
                EXPECT_EQ(size, 128);
                EXPECT_EQ(type, static_cast<GLenum>(GL_FLOAT_MAT4));
            }
        }
        EXPECT_TRUE(found);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ShaderSourcesGLTest, ::testing::ValuesIn(tovrin_test::programCases()),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A program added to the registration needs a row above saying what its node feeds it.
TEST(ShaderSourcesTest, EveryRegisteredProgramHasACase)
{
    std::vector<std::string> registered;
    for (const ProgramFiles& files : startupPrograms)
        registered.push_back(files.name);
    std::vector<std::string> cases;
    for (const ProgramCase& row : tovrin_test::programCases())
        cases.push_back(row.name);
    EXPECT_EQ(cases, registered);
}
