// FlightCheck: the video renderer's strict reading of a flight, one table row per kind of line:
// what counts as a good sample, and for the first bad line its number and the reason given.
#include "camera/FlightCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Appended after the count in each wrong-count message; the count reads "1 number" but "3
// numbers".
const std::string sampleReason = " where a sample has six (time, x, y, z, yaw, pitch)";

TEST(FlightCheckTest, GoodSamplesUpToTheFirstBadLine)
{
    const struct {
        const char* name;
        std::string text;
        int samples;        // good samples before the first bad line
        double lastTime;    // time of the last of them
        long badLine;       // 0: none
        std::string problem;
    } rows[] = {
        {"two samples", "0 12.5 4 50 180 -3\n1.5 12.5 4 49 180 -3\n", 2, 1.5, 0, ""},
        {"tabs, CRLF, blank lines, no last line end", "0\t1 2 3 4 5\r\n\n  \n1e1 -1 -2 -3 -4 -5", 2, 10.0, 0, ""},
        {"equal times (a long F5 recording prints six digits)", "1000.12 1 2 3 4 5\n1000.12 1 2 3 4 5\n", 2,
         1000.12, 0, ""},
        {"a huge yaw the camera turns as any other", "0 1 2 3 1e308 5\n", 1, 0.0, 0, ""},
        {"the camera's largest position", "0 3.4e38 -3.4e38 1 2 3\n", 1, 0.0, 0, ""},
        {"empty", "", 0, 0.0, 0, ""},
        {"one number missing", "0 1 2 3 4 5\n1 1 2 3 4\n2 1 2 3 4 5\n", 1, 0.0, 2, "5 numbers" + sampleReason},
        {"a sample spread over two lines", "0 1 2\n3 4 5\n", 0, 0.0, 1, "3 numbers" + sampleReason},
        {"one number alone", "0 1 2 3 4 5\n7\n", 1, 0.0, 2, "1 number" + sampleReason},
        {"a seventh number", "0 1 2 3 4 5 6\n", 0, 0.0, 1, "7 numbers" + sampleReason},
        {"a header line", "# time x y z yaw pitch\n0 1 2 3 4 5\n", 0, 0.0, 1, "\"#\" is not a number"},
        {"hexadecimal", "0 0x10 2 3 4 5\n", 0, 0.0, 1, "\"0x10\" is not a number"},
        {"a number run into text", "0 1 2 3 4 5s\n", 0, 0.0, 1, "\"5s\" is not a number"},
        {"infinity", "0 1 2 3 4 5\n1 inf 2 3 4 5\n", 1, 0.0, 2, "\"inf\" is not a finite number"},
        {"not a number", "0 1 2 3 4 nan\n", 0, 0.0, 1, "\"nan\" is not a finite number"},
        {"beyond a double", "1e999 1 2 3 4 5\n", 0, 0.0, 1, "\"1e999\" is not a finite number"},
        {"time going back after a huge one", "0 1 2 3 4 5\n1e308 1 2 3 4 5\n2 1 2 3 4 5\n", 2, 1e308, 3,
         "the time 2 is before the time 1e308 of line 2"},
        {"x beyond the camera's range", "0 1 2 3 4 5\n1 1e308 2 3 4 5\n", 1, 0.0, 2,
         "x = 1e308 is outside the camera's range (-3.4e38 to 3.4e38)"},
        {"z beyond the camera's range", "0 1 2 -1e39 4 5\n", 0, 0.0, 1,
         "z = -1e39 is outside the camera's range (-3.4e38 to 3.4e38)"},
    };
    for (const auto& row : rows) {
        // A fresh stream per row, so no row reads what another left.
        std::istringstream text(row.text);
        const FlightCheck check = checkFlightLines(text);
        // Every field is compared on every row, including problem, which must be empty when no
        // line is bad.
        EXPECT_EQ(check.samples, row.samples) << row.name;
        EXPECT_EQ(check.lastTime, row.lastTime) << row.name;
        EXPECT_EQ(check.badLine, row.badLine) << row.name;
        EXPECT_EQ(check.problem, row.problem) << row.name;
    }
}

// firstTime is the first good sample's time, 2.5 here, not zero: the check does not require a
// flight to start at 0.
TEST(FlightCheckTest, FirstTimeIsTheFirstGoodSample)
{
    std::istringstream text("2.5 1 2 3 4 5\n3 1 2 3 4 5\n");
    const FlightCheck check = checkFlightLines(text);
    EXPECT_EQ(check.firstTime, 2.5);
    EXPECT_EQ(check.lastTime, 3.0);
}

} // namespace
