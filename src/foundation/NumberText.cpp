// Numbers read from command-line text: one finite number that uses up the whole text.
#include "foundation/NumberText.h"

#include <cmath>
#include <cstdlib>

bool parseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}
