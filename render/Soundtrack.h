// Soundtrack: the ambience the program plays, decoded from its MP3 and looped without a gap for
// as long as the video runs, starting where the program's ambience would be at the first frame.
#pragma once

#include "FrameRate.h"

#include <memory>
#include <string>
#include <vector>

class Mp3Stream;

class Soundtrack {
public:
    Soundtrack();
    ~Soundtrack();
    // Opens `path` and skips to `offsetSeconds` (looping); false with the reason in `error`.
    bool open(const std::string& path, double offsetSeconds, std::string& error);
    // The next `frames` sample frames, interleaved (channels() floats each).
    const std::vector<float>& next(long frames);

    int rate() const;      // samples per second
    int channels() const;  // 1 or 2

private:
    std::unique_ptr<Mp3Stream> stream;
    std::vector<float> samples; // the last block handed out
};

// Sample frames of a soundtrack at `rate` from the first video frame up to the start of video frame
// `frame` at `fps` N/D (frame * rate * D / N, whole): frame k's sound is what lies between its
// value for k and for k + 1, so no rounding adds up over a long render.
long long soundtrackFramesBefore(long long frame, int rate, const FrameRate& fps);
