// OutputFile: mkstemp beside the target; the temporary names are also kept in fixed buffers,
// which is all a signal handler may safely read before it unlinks them.
#include "OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary files in progress (an empty name is a free slot); the program writes two at most.
constexpr int kSlots = 4;
// The names sit in fixed static buffers and the flags are volatile sig_atomic_t, so the signal
// handler touches no heap memory; a set flag means a file with that name exists on disk.
char pendingNames[kSlots][4096];
volatile sig_atomic_t pendingUsed[kSlots];

// After unlinking every pending file, the handler restores the default action and raises the
// signal again, so the process still ends as that signal would normally end it.
void removePendingAndDie(int signal)
{
    for (int k = 0; k < kSlots; ++k)
        if (pendingUsed[k])
            unlink(pendingNames[k]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The handlers are installed only once, on the first write.
void installHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, removePendingAndDie);
}

// A bare file name has an empty parent, so "." makes stat and access check the current folder.
std::string folderOf(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

} // namespace

// A slot of 0 or more means a temporary file was made but not renamed, including when a write or
// close failed; the flag is cleared first so the handler never unlinks the same name.
OutputFile::~OutputFile()
{
    if (slot >= 0) {
        pendingUsed[slot] = 0;
        unlink(pendingNames[slot]);
    }
}

// A target that does not exist yet is accepted; only its folder must exist and be writable.
bool OutputFile::check(const std::string& asked, std::string& error)
{
    target = asked;
    struct stat info;
    if (stat(asked.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            error = "cannot write " + asked + ": it is not a regular file";
            return false;
        }
        if (access(asked.c_str(), W_OK) != 0) {
            error = "cannot write " + asked + ": " + std::strerror(errno);
            return false;
        }
    }
    const std::string folder = folderOf(asked);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "cannot write " + asked + ": the folder " + folder + " does not exist";
        return false;
    }
    if (access(folder.c_str(), W_OK) != 0) {
        error = "cannot write " + asked + " (in the folder " + folder + "): " + std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputFile::write(const std::string& bytes, std::string& error)
{
    installHandlers();
    // mkstemp replaces the six X's with a unique suffix and creates the file exclusively.
    const std::string pattern = target + ".XXXXXX";
    for (int k = 0; k < kSlots && slot < 0; ++k)
        if (!pendingUsed[k] && pattern.size() < sizeof pendingNames[k])
            slot = k;
    if (slot < 0) {
        error = "cannot write " + target + ": the name is too long";
        return false;
    }
    std::memcpy(pendingNames[slot], pattern.c_str(), pattern.size() + 1);
    // Blocked signals while mkstemp names the file: the handler then knows every file made.
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    const int file = mkstemp(pendingNames[slot]);
    // errno is saved before sigprocmask runs, so the reported reason is mkstemp's own.
    const int made = errno;
    if (file >= 0)
        pendingUsed[slot] = 1;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (file < 0) {
        error = "cannot write " + target + ": " + std::strerror(made);
        slot = -1;
        return false;
    }
    // mkstemp creates the file readable only by its owner; 0644 gives the finished file ordinary
    // permissions.
    fchmod(file, 0644);
    size_t written = 0;
    // The loop continues after partial writes and retries on EINTR; a write that returns zero
    // bytes is reported as ENOSPC.
    while (written < bytes.size()) {
        const ssize_t step = ::write(file, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            error = "cannot write " + target + ": " + std::strerror(step < 0 ? errno : ENOSPC);
            close(file);
            return false;
        }
        written += static_cast<size_t>(step);
    }
    if (close(file) != 0) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error)
{
    // The temporary file sits in the target's folder, so rename replaces the target in one step;
    // clearing the slot afterwards stops both the destructor and the handler from removing it.
    if (slot < 0 || std::rename(pendingNames[slot], target.c_str()) != 0) {
        error = "cannot rename the finished file onto " + target + ": " + std::strerror(errno);
        return false;
    }
    pendingUsed[slot] = 0;
    slot = -1;
    return true;
}
