// Numbers read from command-line text through std::from_chars, which knows no locale, no
// leading spaces and no hexadecimal unless asked: "0x10" and " 64" are not numbers here.
#include "foundation/NumberText.h"

#include <charconv>
#include <cmath>

bool parseNumber(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    double read = 0.0;
    const std::from_chars_result result = std::from_chars(text.data(), end, read, std::chars_format::general);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool parseWholeNumber(const std::string& text, long long& value)
{
    const char* end = text.data() + text.size();
    long long read = 0;
    const std::from_chars_result result = std::from_chars(text.data(), end, read, 10);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return false;
    value = read;
    return true;
}
