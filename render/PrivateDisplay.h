// PrivateDisplay: an X server of tovrin-render's own (Xvfb, with GLX) for machines without a
// display, its screen large enough for the asked window. It ends with the renderer, however the
// renderer ends.
#pragma once

#include <string>
#include <sys/types.h>

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    // Stops the server if one was started.
    ~PrivateDisplay();
    // One owner only: a copy would stop the server twice (or another process under its old id).
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    PrivateDisplay(PrivateDisplay&& other) noexcept;
    PrivateDisplay& operator=(PrivateDisplay&& other) noexcept;
    // Starts Xvfb on a free display number with a screen of at least width x height and points
    // DISPLAY at it; false with the reason in `error` (the server's own last line where it gave
    // one), or with an empty `error` when a stop signal (StopRequest) ended the wait.
    bool start(int width, int height, std::string& error);

private:
    // Stops the server and waits for it.
    void stop();

    pid_t server = -1; // the Xvfb process, -1 when none runs
};
