// KeyAppend: K places the pose among the keys in time order (a key file whose times go back is
// refused), keeps comments and blank lines, and the result reads back as keys.
#include "KeyAppend.h"

#include "KeyFile.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

using tovrin_test::readFile;
using tovrin_test::writeFile;

namespace {

const char* const file = "# my path\n0 5 6 20 yaw 180 -5\n\n2 12 7 12 at 12 2 0  # over the bay\n";

TEST(KeyAppendTest, PlacesTheKeyInTimeOrderKeepingTheRest)
{
    struct Case {
        const char* name;
        const char* text;
        double time;
        const char* expected;
    };
    const Case cases[] = {
        {"after the last", file, 3.0,
         "# my path\n0 5 6 20 yaw 180 -5\n\n2 12 7 12 at 12 2 0  # over the bay\nKEY\n"},
        {"between two", file, 1.0, "# my path\n0 5 6 20 yaw 180 -5\n\nKEY\n2 12 7 12 at 12 2 0  # over the bay\n"},
        {"on a key's time", file, 2.0, "# my path\n0 5 6 20 yaw 180 -5\n\nKEY\n"},
        {"into an empty file", "", 1.0, "KEY\n"},
        {"after a last line without its end", "# only\n0 1 2 3 yaw 0 0", 1.0, "# only\n0 1 2 3 yaw 0 0\nKEY\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withKey(c.text, c.time, "KEY"), c.expected) << c.name;
}

TEST(KeyAppendTest, WrittenKeysReadBackAsKeys)
{
    writeFile("keys.txt", file);
    std::string error;
    const std::string line = keyLine(1.25, 7.5, 6.25, 15.0, 123.4567, -12.3456);
    EXPECT_EQ(line, "1.250 7.5000 6.2500 15.0000 yaw 123.457 -12.346");
    ASSERT_TRUE(appendKey("keys.txt", 1.25, line, error)) << error;
    ASSERT_TRUE(appendKey("new_keys.txt", 0.0, keyLine(0, 1, 2, 3, 4, 5), error)) << error;
    std::vector<FlightKey> keys;
    ASSERT_TRUE(readKeyFile("keys.txt", keys, error)) << error;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_DOUBLE_EQ(keys[1].time, 1.25);
    EXPECT_DOUBLE_EQ(keys[1].yaw, 123.457);
    EXPECT_EQ(readFile("new_keys.txt"), "0.000 1.0000 2.0000 3.0000 yaw 4.000 5.000\n");
}

TEST(KeyAppendTest, AFileThatCannotBeWrittenIsReportedAndKept)
{
    // A folder where the key file should be: refused, nothing replaced.
    writeFile("keys.txt/inside", "x");
    std::string error;
    EXPECT_FALSE(appendKey("keys.txt", 1.0, "KEY", error));
    EXPECT_NE(error.find("keys.txt"), std::string::npos) << error;
    EXPECT_EQ(readFile("keys.txt/inside"), "x");
}

} // namespace
