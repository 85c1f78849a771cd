// StopRequest: Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) ask tovrin-render to stop
// after the current frame instead of ending it at once, so it can remove the unfinished file and
// say so.
#pragma once

// Routes SIGINT, SIGTERM and SIGHUP to the stop request, except one the caller ignores (nohup).
void catchStopSignals();
// The signal that asked to stop, or 0 while none has.
int stopSignal();
// How the stop message names a stop signal ("Ctrl-C (SIGINT)", "SIGTERM", "SIGHUP").
const char* stopSignalName(int signal);
