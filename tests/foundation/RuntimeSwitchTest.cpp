// The registry of runtime switches: switches defined at namespace scope are found by name, on,
// in the order they were defined; a name that is none of them finds nothing.
#include "foundation/RuntimeSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

RuntimeSwitch firstSwitch("first-speed-up", "what the first leaves out");
RuntimeSwitch secondSwitch("second-speed-up", "what the second leaves out");

} // namespace

TEST(RuntimeSwitchTest, SwitchesAreFoundByNameAndStartOn)
{
    const struct {
        const char* name;
        const RuntimeSwitch* expected;
    } cases[] = {
        {"first-speed-up", &firstSwitch},
        {"second-speed-up", &secondSwitch},
        {"no-such-switch", nullptr},
        {"", nullptr},
        {"first-speed-up ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        const RuntimeSwitch* found = RuntimeSwitch::find(c.name);
        EXPECT_EQ(found, c.expected);
        if (found != nullptr) {
            EXPECT_TRUE(found->on);
        }
    }
    // The linked libraries' own switches are listed too; these two in the order of their definitions.
    const std::vector<RuntimeSwitch*>& all = RuntimeSwitch::all();
    const auto first = std::find(all.begin(), all.end(), &firstSwitch);
    const auto second = std::find(all.begin(), all.end(), &secondSwitch);
    ASSERT_NE(first, all.end());
    ASSERT_NE(second, all.end());
    EXPECT_LT(first, second);
}
