// The device request made of the mixer's buffer settings: all queued buffers at once, within
// what SDL can be asked for, without overflowing on large counts.
#include "sound/DspBufferSize.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct BufferCase {
    const char* what;
    unsigned int length;
    int count;
    unsigned int deviceFrames;
};

TEST(DspBufferSize, AsksTheDeviceForEveryQueuedBufferAtOnce)
{
    const DspBufferSize defaults;
    EXPECT_EQ(8192u, defaults.deviceFrames()) << "without setDSPBufferSize";

    const BufferCase cases[] = {
        {"the ambience's setting for emulated devices", 1024, 10, 10240},
        {"one buffer", 1024, 1, 1024},
        {"the smallest buffer", 16, 1, 16},
        {"more than SDL can take", 8192, 10, 32768},
        {"a count that would overflow 32 bits", 65536, INT_MAX, 32768},
    };
    for (const BufferCase& c : cases) {
        DspBufferSize size;
        size.length = c.length;
        size.count = c.count;
        EXPECT_EQ(c.deviceFrames, size.deviceFrames()) << c.what;
    }
}

} // namespace
