// DspBufferSize: the mixer's buffer settings, frames per buffer and buffers queued, and the one
// device buffer they ask SDL for. A sound server sets its target latency from that request.
#pragma once

#include <cstdint>

struct DspBufferSize {
    unsigned int length = 1024;  // frames mixed at a time
    // Buffers queued ahead of the speaker: 8 x 1024 frames, 171 ms at 48 kHz. Against a sound server
    // on a busy two-core machine 4 x 1024 still underran about 15 times in 30 s, 8 x 1024 once.
    int count = 8;

    // Frames of the device buffer: all queued buffers at once, at most SDL's largest (32768).
    std::uint16_t deviceFrames() const;
};
