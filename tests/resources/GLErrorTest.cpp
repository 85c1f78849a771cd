// Names of GL error values, as written to the log after a failed GL call.
#include "resources/GLError.h"

#include <gtest/gtest.h>

#include <string>

TEST(GLErrorTest, NamesEveryListedValueAndNothingElse)
{
    const struct {
        GLenum value;
        const char* name;
    } cases[] = {
        {0x0500, "GL_INVALID_ENUM"},     {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"}, {0x0503, "GL_STACK_OVERFLOW"},
        {0x0504, "GL_STACK_UNDERFLOW"},  {0x0505, "GL_OUT_OF_MEMORY"},
        {0x8031, "GL_TABLE_TOO_LARGE"},
        // Neighbours and the no-error value are not errors with a name.
        {0x0506, "unknown GL error"},    {0x0000, "unknown GL error"},
        {0x04FF, "unknown GL error"},    {0x8030, "unknown GL error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(glErrorName(c.value)), c.name) << "value 0x" << std::hex << c.value;
}
