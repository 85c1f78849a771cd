// StopRequest: Ctrl-C (SIGINT) and SIGTERM ask tovrin-render to stop after the current frame
// instead of ending it at once, so it can remove the unfinished file and say so.
#pragma once

// Routes SIGINT and SIGTERM to the stop request.
void catchStopSignals();
// The signal that asked to stop, or 0 while none has.
int stopSignal();
