// The GL error check around the creation of GL objects, against errors the driver really raises.
#include "resources/GLError.h"

#include "ResourceTestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using tovrin_test::LogLines;

class GLErrorGLTest : public tovrin_test::GLTest {};

TEST_F(GLErrorGLTest, ReportsOnlyErrorsRaisedBetweenBeginAndEnd)
{
    LogLines log;
    // An error left over from earlier work is discarded by the start of the check.
    glBindTexture(GL_TEXTURE_2D, 0x7fffffff); // a name never generated: GL_INVALID_OPERATION in core
    beginGLErrorCheck();
    endGLErrorCheck();
    EXPECT_TRUE(log.fresh().empty());

    // An error raised by the checked work is logged by name at ERROR.
    beginGLErrorCheck();
    glBindTexture(GL_TEXTURE_2D, 0x7fffffff);
    endGLErrorCheck();
    EXPECT_EQ(log.fresh(), std::vector<std::string>{"ERROR GL_INVALID_OPERATION"});

    // The provoked errors are the point of this test, not a fault.
    tovrin_test::clearGLErrors();
}
