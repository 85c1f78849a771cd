// RenderLog: a running render holds an exclusive lock on its log for its whole life, so another
// render in the same folder (a second command, a cluster task sharing the run folder) sees the log
// in use and takes the next name instead of truncating it. A log reached through a symbolic link
// lives in another folder and belongs to the runs there, so it is passed over as well.
#include "RenderLog.h"

#include "foundation/Logger.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The name Logger::fileName points at, for the life of the process.
std::string claimed;

std::string candidate(int number)
{
    return number == 1 ? "render_log.txt" : "render_log_" + std::to_string(number) + ".txt";
}

} // namespace

std::string claimRenderLog()
{
    for (int number = 1; number <= 100; ++number) {
        // Not truncated here: the file is another render's until the lock says it is free.
        const int file = open(candidate(number).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno != ELOOP)
            break; // the folder takes no files: the Logger drops its lines silently, as the program's does
        if (file < 0)
            continue;
        if (flock(file, LOCK_EX | LOCK_NB) == 0) {
            claimed = candidate(number); // the descriptor stays open: the lock lasts as long as the run
            Logger::fileName = claimed.c_str();
            return claimed;
        }
        close(file);
    }
    claimed = candidate(1);
    Logger::fileName = claimed.c_str();
    return claimed;
}
