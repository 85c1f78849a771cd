// DisplayLoss: Xlib's I/O error handler must not return (Xlib would end the process with its own
// "X connection ... broken" line), so it ends the process itself with the render's failure status,
// or as stopped when a stop signal (scancel, a time limit) took the private Xvfb down with it.
#include "DisplayLoss.h"

#include "StopRequest.h"

#include "foundation/UnfinishedFiles.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

std::string lostWhat; // the line's ending, made before anything can go wrong

// How long a lost display waits for the stop signal that may have ended its server: a scheduler
// signals every process of the job at once, in no set order.
const int stopWaitMs = 2000;

int displayLost(Display* display)
{
    removeUnfinishedFiles();
    const timespec step = {0, 10 * 1000 * 1000};
    for (int waited = 0; stopSignal() == 0 && waited < stopWaitMs; waited += 10)
        nanosleep(&step, nullptr);
    if (stopSignal() != 0) {
        std::fprintf(stderr, "tovrin-render: stopped by %s%s\n", stopSignalName(stopSignal()), lostWhat.c_str());
        _exit(128 + stopSignal());
    }
    std::fprintf(stderr, "tovrin-render: lost the connection to the display %s%s\n", DisplayString(display),
                 lostWhat.c_str());
    _exit(1);
}

} // namespace

void removeUnfinishedFilesIfTheDisplayIsLost(const std::string& unfinished)
{
    lostWhat = unfinished.empty() ? "; the render stopped" : "; " + unfinished;
    XSetIOErrorHandler(displayLost);
}
