// DisplayLoss: Xlib's I/O error handler must not return (Xlib would end the process with its own
// "X connection ... broken" line), so it ends the process itself with the render's failure status.
#include "DisplayLoss.h"

#include "foundation/UnfinishedFiles.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

namespace {

std::string lostWhat; // the line's ending, made before anything can go wrong

int displayLost(Display* display)
{
    removeUnfinishedFiles();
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
