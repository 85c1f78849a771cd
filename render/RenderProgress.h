// RenderProgress: how far a render is, on standard error: a bar redrawn after every frame on a
// terminal, else (a log, a pipe) a plain line every 10 % of the frames.
#pragma once

#include <chrono>

class RenderProgress {
public:
    // `total` frames to draw; `terminal`: standard error is a terminal. The clock starts now.
    RenderProgress(int total, bool terminal);
    // Reports that `done` frames are finished.
    void frameDone(int done);
    // Ends the bar's line (nothing to do for plain lines).
    void finish();
    // Seconds since the first frame began.
    double elapsedSeconds() const;

private:
    typedef std::chrono::steady_clock Clock;
    int total;
    bool terminal;
    int nextTenth = 1;         // plain lines: the next tenth of the frames to report
    Clock::time_point start;
};
