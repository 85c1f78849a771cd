// UnfinishedFiles: fixed slots of plain characters, because a signal handler may neither allocate
// nor lock; a slot is marked used only once its path is complete.
#include "foundation/UnfinishedFiles.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace {

const int slotCount = 16;
char paths[slotCount][PATH_MAX];
volatile std::sig_atomic_t used[slotCount] = {};

// Removes the files, then lets the signal do what it would have done (core dump or end): the
// handler is back at the default by now (SA_RESETHAND), and the signal sent again arrives as soon
// as the handler returns.
void removeAndResend(int signal)
{
    removeUnfinishedFiles();
    raise(signal);
}

} // namespace

int rememberUnfinishedFile(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int slot = 0; slot < slotCount; ++slot) {
        if (used[slot] != 0)
            continue;
        std::memcpy(paths[slot], path.c_str(), path.size() + 1);
        used[slot] = 1;
        return slot;
    }
    return -1;
}

void forgetUnfinishedFile(int slot)
{
    if (slot >= 0 && slot < slotCount)
        used[slot] = 0;
}

void removeUnfinishedFiles()
{
    for (int slot = 0; slot < slotCount; ++slot) {
        if (used[slot] == 0)
            continue;
        unlink(paths[slot]);
        used[slot] = 0;
    }
}

namespace {

// Installs removeAndResend for every signal of `signals` still at its default action.
void removeOn(std::initializer_list<int> signals)
{
    struct sigaction action = {};
    action.sa_handler = removeAndResend;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : signals) {
        // A signal the caller chose to ignore stays ignored.
        struct sigaction current = {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_DFL)
            sigaction(signal, &action, nullptr);
    }
}

} // namespace

void removeUnfinishedFilesOnFatalSignals()
{
    removeOn({SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
              SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS});
}

void removeUnfinishedFilesOnStopSignals()
{
    removeOn({SIGINT, SIGTERM, SIGHUP});
}
