// The registry of named programs in a real context: the program stack, the lock,
// unknown and duplicate names, and a restore with nothing pushed.
#include "resources/ShaderManager.h"

#include "ResourceTestSupport.h"
#include "support/GLTestContext.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace tovrin_test;

class ShaderManagerGLTest : public GLTest {
protected:
    // Registers programs x, p and q (indices 0, 1, 2), each with its own colour uniform.
    void SetUp() override
    {
        GLTest::SetUp();
        writeFile("shaders/plain.vs", plainVertexSource());
        for (const char* name : {"x", "p", "q"}) {
            writeFile(std::string("shaders/") + name + ".fs", colourFragmentSource(name));
            manager.addShader(name, "shaders/plain.vs", std::string("shaders/") + name + ".fs");
        }
        log.fresh();
    }

    // Index of the current program, after checking that GL really uses it.
    int current()
    {
        GLint inUse = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
        EXPECT_EQ(static_cast<GLuint>(inUse), manager.currentShader().program);
        return manager.currentIndex;
    }

    ShaderManager& manager = ShaderManager::instance();
    LogLines log;
};

TEST_F(ShaderManagerGLTest, NestedPushActivateRestoreReturnsToEachCaller)
{
    manager.activateShader("x");
    ASSERT_EQ(current(), 0);

    manager.pushShader();
    manager.activateShader("p");
    EXPECT_EQ(current(), 1);
    manager.pushShader();
    manager.activateShader("q");
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(manager.programStack, (std::deque<int32_t>{0, 1}));

    manager.restoreShader();
    EXPECT_EQ(current(), 1);
    manager.restoreShader();
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(manager.programStack.empty());
    EXPECT_TRUE(log.fresh().empty());
}

TEST_F(ShaderManagerGLTest, LockFreezesActivationAndRestoreButNotPush)
{
    manager.activateShader("p");
    manager.pushShader();
    manager.activateShader("q");
    manager.locked = true;

    // Registered or not, nothing changes and nothing is said.
    manager.activateShader("x");
    manager.activateShader("nobody");
    manager.pushShader();
    EXPECT_EQ(manager.programStack, (std::deque<int32_t>{1, 2}));
    manager.restoreShader();
    EXPECT_EQ(manager.programStack, (std::deque<int32_t>{1, 2}));
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(Shader::activeProgram, manager.shaders[2]->program);
    EXPECT_TRUE(log.fresh().empty());

    // Unlocked again, the stack unwinds as it was pushed.
    manager.locked = false;
    manager.restoreShader();
    EXPECT_EQ(current(), 2);
    manager.restoreShader();
    EXPECT_EQ(current(), 1);
}

TEST_F(ShaderManagerGLTest, UnknownNameKeepsTheCurrentProgram)
{
    manager.activateShader("p");
    const GLint pColour = manager.currentShader().uniformLocation("p");
    ASSERT_NE(pColour, -1);

    for (const char* unknown : {"P", "p ", "", "phong_shader"}) {
        manager.activateShader(unknown);
        EXPECT_EQ(log.fresh(), std::vector<std::string>{"ERROR Could not activate shader with internal name \"" +
                                                        std::string(unknown) +
                                                        "\", because it is not registered in ShaderManager"});
        EXPECT_EQ(current(), 1);
        // Uniform lookups still go to the program that was current, without a warning.
        EXPECT_EQ(manager.currentShader().uniformLocation("p"), pColour);
        EXPECT_TRUE(log.fresh().empty());
    }
}

TEST_F(ShaderManagerGLTest, DuplicateNameActivatesTheFirstRegistration)
{
    writeFile("shaders/second.fs", colourFragmentSource("second"));
    manager.addShader("p", "shaders/plain.vs", "shaders/second.fs");
    ASSERT_EQ(manager.shaders.size(), 4u);
    EXPECT_EQ(manager.names, (std::vector<std::string>{"x", "p", "q", "p"}));

    manager.activateShader("q");
    manager.activateShader("p");
    EXPECT_EQ(current(), 1);
}

TEST_F(ShaderManagerGLTest, RestoreWithNothingPushedKeepsTheCurrentProgram)
{
    manager.activateShader("q");
    log.fresh();

    manager.restoreShader();
    EXPECT_EQ(log.fresh(),
              std::vector<std::string>{"ERROR Could not restore shader, because no shader was pushed before"});
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(manager.programStack.empty());
}
