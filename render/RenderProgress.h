// RenderProgress: how far a render is, on standard error: a bar redrawn after every frame on a
// terminal, else (a log, a pipe) a plain line every 10 % of the frames. WorkTime adds up where
// the time goes (drawing, encoding) for the summary at the end.
#pragma once

#include <chrono>

// Wall and process CPU time (all threads: llvmpipe's and the encoder's) spent on one kind of work.
class WorkTime {
public:
    // Starts timing a piece of the work.
    void begin();
    // Adds the time since begin().
    void end();

    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;

private:
    std::chrono::steady_clock::time_point wallStart;
    double cpuStart = 0.0;
};

class RenderProgress {
public:
    // `total` frames to draw; `terminal`: standard error is a terminal. The clock starts now.
    RenderProgress(long long total, bool terminal);
    // Reports that `done` frames are finished.
    void frameDone(long long done);
    // Ends the bar's line (nothing to do for plain lines).
    void finish();
    // Seconds since the first frame began.
    double elapsedSeconds() const;

private:
    typedef std::chrono::steady_clock Clock;
    long long total;
    bool terminal;
    long long nextTenth = 1;        // plain lines: the next tenth of the frames to report
    Clock::time_point start;
};
