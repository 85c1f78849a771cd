// FrameRate: reading and showing rates, and frame times from the fraction.
#include "FrameRate.h"

#include "foundation/NumberText.h"

#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

// The names editors give the rates of NTSC video, and what they stand for.
const struct {
    // The name an editor types, matched exactly.
    const char* name;
    // The numerator over `ntscSeconds`. For example, "29.97" becomes 30000/1001.
    long long frames;
} ntscRates[] = {{"23.976", 24000}, {"29.97", 30000}, {"59.94", 60000}};
const long long ntscSeconds = 1001;

} // namespace

std::string FrameRate::text() const
{
    // For example, "24" or "30000/1001". The exact fraction is kept for writing.
    return seconds == 1 ? std::to_string(frames) : std::to_string(frames) + "/" + std::to_string(seconds);
}

std::string FrameRate::shown() const
{
    if (seconds == 1)
        return std::to_string(frames);
    char text[32];
    // Five significant digits: 30000/1001 shows as 29.97 and 24000/1001 as 23.976.
    std::snprintf(text, sizeof text, "%.5g", double(frames) / double(seconds));
    return text;
}

double FrameRate::timeOf(double from, long long frame) const
{
    // Long double keeps frame times accurate over long counts. Frame 3 at 30000/1001 is
    // 3·1001/30000 = 0.1001 s after `from`.
    return double(static_cast<long double>(from) +
                  static_cast<long double>(frame) * static_cast<long double>(seconds) / static_cast<long double>(frames));
}

long double FrameRate::framesIn(double duration) const
{
    // The 1e-6 lets an exact multiple that rounded slightly low still count. For example, 1 s at
    // 24 gives 24, and 10 s at 30000/1001 gives 299.
    return std::floor(static_cast<long double>(duration) * static_cast<long double>(frames) /
                          static_cast<long double>(seconds) +
                      1e-6L);
}

bool parseFrameRate(const std::string& text, FrameRate& rate)
{
    // The named NTSC rates are tried before any number parsing.
    for (const auto& ntsc : ntscRates) {
        if (text == ntsc.name) {
            rate = FrameRate{ntsc.frames, ntscSeconds};
            return true;
        }
    }
    long long frames = 0;
    long long seconds = 1;
    const size_t slash = text.find('/');
    if (slash == std::string::npos) {
        if (!parseWholeNumber(text, 1, maxFps, frames))
            return false;
    } else if (!parseWholeNumber(text.substr(0, slash), 1, maxFpsTerm, frames) ||
               !parseWholeNumber(text.substr(slash + 1), 1, maxFpsTerm, seconds)) {
        return false;
    }
    // `frames < seconds` rejects rates under one frame a second.
    if (frames < seconds || frames > maxFps * seconds)
        return false;
    // Reduced to lowest terms, so "60/2" becomes 30/1 and is then written and shown as "30".
    const long long common = std::gcd(frames, seconds);
    rate = FrameRate{frames / common, seconds / common};
    return true;
}

std::string frameRateRule()
{
    return "from 1 to " + std::to_string(maxFps) + ": a whole number, 29.97, 23.976, 59.94 or N/D";
}
