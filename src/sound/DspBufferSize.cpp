// DspBufferSize: length x count as one device request. A device asked for a single mixer buffer
// (10.7 ms at 48 kHz) underran whenever drawing kept the machine busy; the whole queue holds.
#include "sound/DspBufferSize.h"

#include <algorithm>

namespace {

constexpr std::uint64_t largestDeviceFrames = 32768;  // SDL counts frames in 16 bits; a power of two

} // namespace

std::uint16_t DspBufferSize::deviceFrames() const
{
    const std::uint64_t queued = std::uint64_t(length) * std::uint64_t(std::max(count, 1));
    return static_cast<std::uint16_t>(std::min(queued, largestDeviceFrames));
}
