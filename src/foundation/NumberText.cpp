// Numbers read through std::from_chars, which knows no locale, no leading spaces and no
// hexadecimal unless asked: "0x10" and " 64" are not numbers here.
#include "foundation/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The outcomes that numberProblem words separately; parseNumber accepts only number, and any other
// outcome leaves the caller's value untouched.
enum class Reading { number, notNumber, notFinite, tooLarge, tooSmall };

// Whether an out-of-range number text lies beyond the largest double or nearer zero than the
// smallest: its decimal exponent, roughly, from its digits and its exponent part.
bool tooLargeRatherThanTooSmall(const std::string& text)
{
    // Called only after from_chars reported out_of_range on the whole text, so the text is a
    // non-empty valid number whose only possible sign is a leading minus.
    size_t at = text[0] == '-' ? 1 : 0;
    long magnitude = 0;
    bool nonZeroSeen = false;
    // The integer part counts its significant digits and skips leading zeros: "123e400" gives a
    // magnitude of 3, then 3 + 400 > 0, so it is too large.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        nonZeroSeen = nonZeroSeen || text[at] != '0';
        if (nonZeroSeen)
            ++magnitude;
    }
    // With no significant integer digit, each zero after the point lowers the magnitude until the
    // first non-zero digit: "0.001e-400" gives -2, then -2 - 400 < 0, so it is too small.
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            if (nonZeroSeen)
                break;
            if (text[at] != '0')
                nonZeroSeen = true;
            else
                --magnitude;
        }
    }
    // The remaining fraction digits do not change the magnitude.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        // Thousands of exponent digits still say which side: cap the value while reading.
        const bool negative = at + 1 < text.size() && text[at + 1] == '-';
        // Skips the 'e' and its sign, if any; the rest is all digits, because from_chars already
        // accepted the text.
        for (at += negative || (at + 1 < text.size() && text[at + 1] == '+') ? 2 : 1; at < text.size(); ++at)
            exponent = std::min(exponent * 10 + (text[at] - '0'), 100000L);
        exponent = negative ? -exponent : exponent;
    }
    return magnitude + exponent > 0;
}

Reading readNumber(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    double read = 0.0;
    // general accepts fixed and scientific notation but not hexadecimal; from_chars also reads
    // "inf" and "nan", which are caught below.
    const std::from_chars_result result = std::from_chars(text.data(), end, read, std::chars_format::general);
    // A result that stops short of the end, as in "5s", is not a number.
    if (text.empty() || result.ptr != end || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
        return Reading::notNumber;
    if (result.ec == std::errc::result_out_of_range)
        return tooLargeRatherThanTooSmall(text) ? Reading::tooLarge : Reading::tooSmall;
    if (!std::isfinite(read))
        return Reading::notFinite;
    value = read;
    return Reading::number;
}

} // namespace

bool parseNumber(const std::string& text, double& value)
{
    return readNumber(text, value) == Reading::number;
}

std::string numberProblem(const std::string& text)
{
    double value = 0.0;
    switch (readNumber(text, value)) {
    case Reading::number: return "";
    case Reading::notNumber: return quotedText(text) + " is not a number";
    case Reading::notFinite: return quotedText(text) + " is not a finite number";
    case Reading::tooLarge: return quotedText(text) + " is beyond a double's range (1.8e308)";
    case Reading::tooSmall: return quotedText(text) + " is closer to zero than a double holds (4.9e-324)";
    }
    return quotedText(text) + " is not a number";
}

bool parseWholeNumber(const std::string& text, long long& value)
{
    return parseWholeNumber(text, -9223372036854775807LL, 9223372036854775807LL, value);
}

bool parseWholeNumber(const std::string& text, long long low, long long high, long long& value)
{
    // double(high) for the largest long long rounds up to 2^63, so the explicit
    // 9223372036854775808.0 bound keeps 2^63 itself from the cast, where the conversion would be
    // undefined.
    double number = 0.0;
    // Checked in double first: a value beyond 64 bits must not reach the conversion.
    if (!parseNumber(text, number) || number != std::floor(number) || number < double(low) || number > double(high) ||
        number >= 9223372036854775808.0 || number < -9223372036854775807.0)
        return false;
    const long long whole = static_cast<long long>(number);
    // Compared again as integers, because low and high near the 64-bit ends lose precision as
    // doubles.
    if (whole < low || whole > high)
        return false;
    value = whole;
    return true;
}

bool parseSize(const std::string& text, long long low, long long high, long long& width, long long& height)
{
    // Splits at the first 'x': "1920x1080" gives 1920 and 1080, while "1x2x3" leaves "2x3" for the
    // height, which then fails.
    const size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !parseWholeNumber(text.substr(0, x), low, high, w) ||
        !parseWholeNumber(text.substr(x + 1), low, high, h))
        return false;
    // The outputs change only when both sides are read.
    width = w;
    height = h;
    return true;
}

std::string quotedText(const std::string& text, size_t most)
{
    std::string quoted = "\"";
    const size_t shown = text.size() > most ? most : text.size();
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The quote and the backslash are escaped too, so the quoted text can neither end early
        // nor look escaped itself.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            quoted += char(c);
        } else {
            char escaped[8];
            // Every other byte becomes four characters; a tab, for example, becomes \x09.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            quoted += escaped;
        }
    }
    // With the default of 40, a 100-byte word shows its first 40 bytes, then ..." (100
    // characters).
    if (shown < text.size())
        return quoted + "...\" (" + std::to_string(text.size()) + " characters)";
    return quoted + '"';
}
