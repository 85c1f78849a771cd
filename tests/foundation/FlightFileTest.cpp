// FlightFile: the one reading of a flight (camera.txt's format), one table row per kind of line:
// what counts as a good sample, and for the first bad line its number and the reason given; then
// the file itself: what is refused unread, the bounds, the digest; and the writers read back.
#include "foundation/FlightFile.h"
#include "foundation/TextLines.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string sampleReason = " where a sample has six (time, x, y, z, yaw, pitch)";

TEST(FlightFileTest, GoodSamplesUpToTheFirstBadLine)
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
        {"a comment after the samples", "0 1 2 3 4 5\n# end\n", 1, 0.0, 2, "\"#\" is not a number"},
        {"a plus sign", "0 +1 2 3 4 5\n", 0, 0.0, 1, "\"+1\" is not a number"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" "0 1 2 3 4 5\n", 0, 0.0, 1,
         "it starts with a UTF-8 byte-order mark (invisible in most editors; save the file without it)"},
        {"a line too long", "0 1 2 3 4 5\n1 1 2 3 4 5" + std::string(2000, ' ') + "\n", 1, 0.0, 2,
         "it is longer than 1000 characters"},
        {"a number too close to zero", "0 1e-400 2 3 4 5\n", 0, 0.0, 1,
         "\"1e-400\" is closer to zero than a double holds (4.9e-324)"},
        {"hexadecimal", "0 0x10 2 3 4 5\n", 0, 0.0, 1, "\"0x10\" is not a number"},
        {"a number run into text", "0 1 2 3 4 5s\n", 0, 0.0, 1, "\"5s\" is not a number"},
        {"infinity", "0 1 2 3 4 5\n1 inf 2 3 4 5\n", 1, 0.0, 2, "\"inf\" is not a finite number"},
        {"not a number", "0 1 2 3 4 nan\n", 0, 0.0, 1, "\"nan\" is not a finite number"},
        {"beyond a double", "1e999 1 2 3 4 5\n", 0, 0.0, 1, "\"1e999\" is beyond a double's range (1.8e308)"},
        {"time going back after a huge one", "0 1 2 3 4 5\n1e308 1 2 3 4 5\n2 1 2 3 4 5\n", 2, 1e308, 3,
         "the time 2 is before the time 1e308 of line 2"},
        {"x beyond the camera's range", "0 1 2 3 4 5\n1 1e308 2 3 4 5\n", 1, 0.0, 2,
         "x = 1e308 is outside the camera's range (-3.4e38 to 3.4e38)"},
        {"z beyond the camera's range", "0 1 2 -1e39 4 5\n", 0, 0.0, 1,
         "z = -1e39 is outside the camera's range (-3.4e38 to 3.4e38)"},
    };
    for (const auto& row : rows) {
        const FlightRead flight = readFlightText(row.text);
        EXPECT_EQ(int(flight.samples.size()), row.samples) << row.name;
        EXPECT_EQ(flight.samples.empty() ? 0.0 : flight.samples.back().time, row.lastTime) << row.name;
        EXPECT_EQ(flight.badLine, row.badLine) << row.name;
        EXPECT_EQ(flight.problem, row.problem) << row.name;
        // The file reads as the text does.
        tovrin_test::writeFile("flight.txt", row.text);
        FlightRead fromFile;
        std::string error;
        ASSERT_TRUE(readFlightFile("flight.txt", fromFile, error)) << row.name << ": " << error;
        EXPECT_EQ(fromFile.samples.size(), flight.samples.size()) << row.name;
        EXPECT_EQ(fromFile.badLine, flight.badLine) << row.name;
        EXPECT_EQ(fromFile.problem, flight.problem) << row.name;
        EXPECT_EQ(fromFile.digest, textDigest(row.text)) << row.name;
        // A tool that takes the flight whole names the file and the bad line.
        FlightRead whole;
        const bool good = readGoodFlightFile("flight.txt", whole, error);
        EXPECT_EQ(good, row.badLine == 0) << row.name;
        if (!good) {
            EXPECT_EQ(error, "flight.txt:" + std::to_string(row.badLine) + ": " + row.problem) << row.name;
        }
        EXPECT_EQ(int(whole.samples.size()), good ? row.samples : 0) << row.name;
    }
}

TEST(FlightFileTest, SamplesHoldTheNumbersAndTheirLines)
{
    const FlightRead flight = readFlightText("\n2.5 1 2 3 4 5\n\n3 -1.5 0.25 1e3 359.5 -89.5\n");
    ASSERT_EQ(flight.samples.size(), 2u);
    EXPECT_EQ(flight.sampleLines, (std::vector<long>{2, 4}));
    const FlightSample& second = flight.samples[1];
    EXPECT_EQ(second.time, 3.0);
    EXPECT_EQ(second.x, -1.5f);
    EXPECT_EQ(second.y, 0.25f);
    EXPECT_EQ(second.z, 1000.0f);
    EXPECT_EQ(second.yaw, 359.5);
    EXPECT_EQ(second.pitch, -89.5);
}

// What is refused before a byte is read: nothing here may wait or read without end.
TEST(FlightFileTest, OnlyARegularFileOfBoundedSizeIsRead)
{
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
    std::filesystem::create_directory("folder");
    {
        std::ofstream big("big.txt");
    }
    std::filesystem::resize_file("big.txt", kMostFlightBytes + 1);  // sparse: no disk used
    const struct {
        const char* path;
        std::string error;
    } rows[] = {
        {"fifo.txt", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {"folder", "it is not a file"},
        {"missing.txt", "No such file or directory"},
        {"big.txt", "it is larger than 1 GiB (1.0 GiB)"},
    };
    for (const auto& row : rows) {
        FlightRead flight;
        std::string error;
        EXPECT_FALSE(readFlightFile(row.path, flight, error)) << row.path;
        EXPECT_EQ(error, row.error) << row.path;
        EXPECT_TRUE(flight.samples.empty()) << row.path;
        EXPECT_FALSE(readGoodFlightFile(row.path, flight, error)) << row.path;
        EXPECT_EQ(error, std::string(row.path) + ": cannot read: " + row.error) << row.path;
    }
}

TEST(FlightFileTest, WrittenFlightsReadBack)
{
    const std::vector<FlightSample> samples = {{0.0, 12.5f, 4.0f, 40.0f, 180.0, -5.0},
                                               {1.0 / 3.0, -1.25f, 3.5f, 0.125f, 359.99995, 89.5}};
    const FlightRead made = readFlightText(flightText(samples));
    ASSERT_EQ(made.samples.size(), 2u);
    EXPECT_EQ(made.badLine, 0);
    EXPECT_NEAR(made.samples[1].time, 1.0 / 3.0, 1e-6);
    EXPECT_EQ(made.samples[1].x, -1.25f);
    EXPECT_NEAR(made.samples[1].yaw, 359.99995, 1e-4);

    // Numbers at the edge of what a flight holds (found by the flight reader's fuzzer: a time of
    // 5e189 s was cut off in the middle of its digits) are written whole and read back.
    const std::vector<FlightSample> extreme = {{5.1445110001e189, 3.4e38f, -3.4e38f, 0.5f, 1e308, -1e308}};
    const FlightRead back = readFlightText(flightText(extreme));
    ASSERT_EQ(back.samples.size(), 1u) << back.problem;
    EXPECT_DOUBLE_EQ(back.samples[0].time, 5.1445110001e189);
    EXPECT_EQ(back.samples[0].x, 3.4e38f);
    EXPECT_DOUBLE_EQ(back.samples[0].pitch, -1e308);

    // Found by the fuzzer: a yaw of 4e116 is a finite number the camera turns by, and printed
    // to fixed decimals it outgrew the writer's line (and could outgrow the reader's).
    const std::vector<FlightSample> huge = {{100.0, 21.1f, 2.0f, 3.0f, 4.00000000000100051e116, 5.0},
                                            {1e300, 3.4e38f, -3.4e38f, 0.0f, -1e308, 1e308}};
    const std::string hugeText = flightText(huge);
    const FlightRead hugeRead = readFlightText(hugeText);
    ASSERT_EQ(hugeRead.samples.size(), 2u) << hugeText;
    EXPECT_EQ(hugeRead.badLine, 0) << hugeRead.problem;
    EXPECT_EQ(hugeRead.samples[0].yaw, 4.00000000000100051e116);
    EXPECT_EQ(hugeRead.samples[1].time, 1e300);
    EXPECT_EQ(hugeRead.samples[1].pitch, 1e308);
    EXPECT_LT(hugeText.size(), 2 * 120u);

    // The F5 recording's six digits: two frames 3 ms apart after 1000 s print one time, and that
    // is still a flight.
    const std::string recorded = recordedFlightLine(1000.121, 1.5, 2, 3, 180, -12.25) +
                                 recordedFlightLine(1000.124, 1.5, 2, 3, 181, -12.25);
    EXPECT_EQ(recorded, "1000.12 1.5 2 3 180 -12.25\n1000.12 1.5 2 3 181 -12.25\n");
    const FlightRead replayed = readFlightText(recorded);
    EXPECT_EQ(replayed.samples.size(), 2u);
    EXPECT_EQ(replayed.badLine, 0);
}

} // namespace
