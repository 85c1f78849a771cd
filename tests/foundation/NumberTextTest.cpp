// Numbers read from text by the project's one rule: a decimal number that uses up the whole text,
// and nothing a C library parser would also take (hexadecimal, spaces, infinity); whole numbers
// and sizes by the same rule; the messages that say why a text is not a number.
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumberTextTest, ReadsDecimalNumbersOnly)
{
    const struct {
        const char* text;
        bool accepted;
        double value;
    } rows[] = {
        {"30", true, 30.0},
        {"-1.5", true, -1.5},
        {".5", true, 0.5},
        {"1e9", true, 1e9},
        {"0x10", false, 0.0},   // hexadecimal
        {"0x1p3", false, 0.0},  // hexadecimal floating point
        {" 64", false, 0.0},    // leading space
        {"64 ", false, 0.0},    // trailing space
        {"12s", false, 0.0},
        {"", false, 0.0},
        {"inf", false, 0.0},
        {"nan", false, 0.0},
        {"1e999", false, 0.0},  // beyond a double
    };
    for (const auto& row : rows) {
        double value = 0.0;
        EXPECT_EQ(parseNumber(row.text, value), row.accepted) << '"' << row.text << '"';
        if (row.accepted) {
            EXPECT_EQ(value, row.value) << '"' << row.text << '"';
        }
    }
}

TEST(NumberTextTest, SaysWhyATextIsNotANumber)
{
    const struct {
        std::string text;
        std::string problem;
    } rows[] = {
        {"1.5", ""},
        {"1e-310", ""},  // a subnormal double is still a double
        {"12s", "\"12s\" is not a number"},
        {"+5", "\"+5\" is not a number"},
        {"inf", "\"inf\" is not a finite number"},
        {"-nan", "\"-nan\" is not a finite number"},
        {"1e999", "\"1e999\" is beyond a double's range (1.8e308)"},
        {"-1e999", "\"-1e999\" is beyond a double's range (1.8e308)"},
        {"1e-400", "\"1e-400\" is closer to zero than a double holds (4.9e-324)"},
        {"0.0001e-330", "\"0.0001e-330\" is closer to zero than a double holds (4.9e-324)"},
        {"\xEF\xBB\xBF" "0", "\"\\xEF\\xBB\\xBF0\" is not a number"},  // a byte-order mark shows
        {std::string(5000000, 'a'), "\"" + std::string(40, 'a') + "...\" (5000000 characters) is not a number"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(numberProblem(row.text), row.problem) << row.problem;
}

TEST(NumberTextTest, WholeNumbersAreNumbersWithAWholeValue)
{
    // One rule for every whole number of the project: --frames 1e3, --rate 1e2 and --fps 1e1 alike.
    const struct {
        const char* text;
        bool accepted;
        long long value;
    } rows[] = {
        {"30", true, 30},
        {"-30", true, -30},
        {"0", true, 0},
        {"9000000000", true, 9000000000LL},  // beyond 32 bits
        {"30.0", true, 30},
        {"1e1", true, 10},
        {"1e3", true, 1000},
        {"29.97", false, 0},
        {"1e-1", false, 0},
        {"0x10", false, 0},
        {" 64", false, 0},
        {"64 ", false, 0},
        {"+5", false, 0},
        {"", false, 0},
        {"99999999999999999999", false, 0},  // beyond 64 bits
        {"9223372036854775808", false, 0},   // 2^63
    };
    for (const auto& row : rows) {
        long long value = 0;
        EXPECT_EQ(parseWholeNumber(row.text, value), row.accepted) << '"' << row.text << '"';
        if (row.accepted) {
            EXPECT_EQ(value, row.value) << '"' << row.text << '"';
        }
    }
}

TEST(NumberTextTest, WholeNumbersWithinARange)
{
    long long value = 0;
    EXPECT_TRUE(parseWholeNumber("1e3", 1, 1000, value));
    EXPECT_EQ(value, 1000);
    EXPECT_FALSE(parseWholeNumber("1001", 1, 1000, value));
    EXPECT_FALSE(parseWholeNumber("0", 1, 1000, value));
    EXPECT_FALSE(parseWholeNumber("1e300", 1, 1000, value));
}

TEST(NumberTextTest, SizesAreTwoWholeNumbers)
{
    const struct {
        const char* text;
        bool accepted;
        long long width, height;
    } rows[] = {
        {"1024x768", true, 1024, 768},
        {"1e3x5e2", true, 1000, 500},
        {"64x48.0", true, 64, 48},
        {"0x10", false, 0, 0},  // hexadecimal reads as a width of 0
        {"1024X768", false, 0, 0},
        {"1024x", false, 0, 0},
        {"x768", false, 0, 0},
        {"1024x768x24", false, 0, 0},
        {"20000x10", false, 0, 0},
        {"64.5x48", false, 0, 0},
    };
    for (const auto& row : rows) {
        long long width = 0, height = 0;
        EXPECT_EQ(parseSize(row.text, 1, 8192, width, height), row.accepted) << row.text;
        if (row.accepted) {
            EXPECT_EQ(width, row.width) << row.text;
            EXPECT_EQ(height, row.height) << row.text;
        }
    }
}

} // namespace
