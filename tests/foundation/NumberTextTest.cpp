// Option numbers read from command-line text: a decimal number that uses up the whole text, and
// nothing a C library parser would also take (hexadecimal, spaces, infinity).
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

TEST(NumberTextTest, ReadsWholeNumbersInDecimalDigitsOnly)
{
    const struct {
        const char* text;
        bool accepted;
        long long value;
    } rows[] = {
        {"30", true, 30},
        {"-30", true, -30},
        {"0", true, 0},
        {"9000000000", true, 9000000000LL},  // beyond 32 bits
        {"29.97", false, 0},
        {"30.0", false, 0},
        {"1e1", false, 0},
        {"0x10", false, 0},
        {" 64", false, 0},
        {"64 ", false, 0},
        {"+5", false, 0},
        {"", false, 0},
        {"99999999999999999999", false, 0},  // beyond 64 bits
    };
    for (const auto& row : rows) {
        long long value = 0;
        EXPECT_EQ(parseWholeNumber(row.text, value), row.accepted) << '"' << row.text << '"';
        if (row.accepted) {
            EXPECT_EQ(value, row.value) << '"' << row.text << '"';
        }
    }
}

} // namespace
