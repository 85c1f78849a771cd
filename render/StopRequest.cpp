// StopRequest: the handler only records the signal; the frame loop looks at it between frames.
#include "StopRequest.h"

#include <csignal>
#include <initializer_list>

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
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller ignores stays ignored: under nohup, SIGHUP must not stop the render.
        struct sigaction current = {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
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
