// PrivateDisplay: an X server of tovrin-render's own (Xvfb, with GLX) for machines without a
// display, its screen large enough for the asked window. It ends with the renderer, however the
// renderer ends.
#pragma once

#include <string>
#include <sys/types.h>

class PrivateDisplay {
public:
    // Stops the server if one was started.
    ~PrivateDisplay();
    // Starts Xvfb on a free display number with a screen of at least width x height and points
    // DISPLAY at it; false with the reason in `error`.
    bool start(int width, int height, std::string& error);

private:
    pid_t server = -1; // the Xvfb process, -1 when none runs
};
