// StopRequest: the handler only records the signal; the frame loop looks at it between frames.
#include "StopRequest.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t requested = 0;

void recordSignal(int signal)
{
    if (requested == 0)
        requested = signal;
}

} // namespace

void catchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = recordSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int stopSignal()
{
    return requested;
}

const char* stopSignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "Ctrl-C (SIGINT)";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGTERM";
    }
}
