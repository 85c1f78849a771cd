// FrameRate: frames per second as an exact fraction N/D, so that the rates editors use (29.97 is
// 30000/1001) and whole rates alike put frame k at exactly from + k * D / N, with no sum of
// rounded frame lengths drifting over a long render. The one reader of --fps and of a label's fps.
#pragma once

#include <string>

struct FrameRate {
    long long frames = 30;  // N: frames ...
    long long seconds = 1;  // D: ... per this many seconds; N and D have no common factor

    // "30" for a whole rate, "30000/1001" otherwise: --fps and the segment label read it back.
    std::string text() const;
    // As messages show it: "30", "29.97", "23.976".
    std::string shown() const;
    // Flight time of frame `frame` counted from `from`: from + frame * D / N in long double.
    double timeOf(double from, long long frame) const;
    // Whole frames in `duration` seconds (a small allowance, so that 2 s at 5 fps is 10 frames
    // although 0.2 has no exact binary form), in long double: 1e308 s stays comparable.
    long double framesIn(double duration) const;

    bool operator==(const FrameRate& other) const { return frames == other.frames && seconds == other.seconds; }
    bool operator!=(const FrameRate& other) const { return !(*this == other); }
};

// Largest whole rate, and the largest N or D of a fraction.
const long long maxFps = 1000;
const long long maxFpsTerm = 1000000;

// Reads a rate: a whole number (foundation/NumberText's rule), one of the names 29.97, 23.976 and
// 59.94 (30000/1001, 24000/1001, 60000/1001), or N/D of whole numbers from 1 to maxFpsTerm; the
// rate itself from 1 to maxFps frames a second. Stored reduced: 60/2 is 30. False for anything else.
bool parseFrameRate(const std::string& text, FrameRate& rate);
// What --fps and a label's fps take, for their messages.
std::string frameRateRule();
