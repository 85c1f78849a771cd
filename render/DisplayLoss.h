// DisplayLoss: when the X server goes away mid-render (the private Xvfb killed, a desktop session
// ended), Xlib reports the broken connection to an I/O error handler and then ends the process;
// tovrin-render's handler first removes its unfinished files and says so in one line.
#pragma once

#include <string>

// Installs the handler; `unfinished` names what was lost ("" when only frames are written).
void removeUnfinishedFilesIfTheDisplayIsLost(const std::string& unfinished);
