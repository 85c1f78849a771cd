// PartialFile: the asked name's checks with the system's own reasons, then an exclusive create
// under a random name, rename or unlink.
#include "foundation/PartialFile.h"

#include "foundation/UnfinishedFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The folder a path names its file in ("." for a bare name).
std::string folderOf(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Six letters or digits, different in every run and at every call.
std::string randomPart()
{
    static std::mt19937 generator{std::random_device{}()};
    const char* const letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, 35);
    std::string part;
    for (int i = 0; i < 6; ++i)
        part += letters[pick(generator)];
    return part;
}

} // namespace

PartialFile::~PartialFile()
{
    remove();
}

PartialFile::PartialFile(PartialFile&& other) noexcept
    : asked(std::move(other.asked)), temporary(std::move(other.temporary)), pending(other.pending),
      crashSlot(other.crashSlot)
{
    other.pending = false;
    other.crashSlot = -1;
}

PartialFile& PartialFile::operator=(PartialFile&& other) noexcept
{
    if (this != &other) {
        remove();
        asked = std::move(other.asked);
        temporary = std::move(other.temporary);
        pending = other.pending;
        crashSlot = other.crashSlot;
        other.pending = false;
        other.crashSlot = -1;
    }
    return *this;
}

bool PartialFile::create(const std::string& target, std::string& error)
{
    remove();
    asked = target;
    if (!canReplace(target, error))
        return false;
    // O_EXCL: a name another run (or anything else) holds is never taken over; try another.
    int file = -1;
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
        temporary = target + "." + randomPart() + ".partial";
        file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0) {
        error = "cannot write " + target + " (in the folder " + folderOf(target) + "): " + std::strerror(errno);
        return false;
    }
    close(file);
    pending = true;
    crashSlot = rememberUnfinishedFile(temporary);
    return true;
}

bool PartialFile::keep(std::string& error)
{
    // The asked name may have become something else while the file was written.
    if (!canReplace(asked, error))
        return false;
    if (std::rename(temporary.c_str(), asked.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + asked + ": " + std::strerror(errno);
        return false;
    }
    forgetUnfinishedFile(crashSlot);
    crashSlot = -1;
    pending = false;
    return true;
}

void PartialFile::remove()
{
    if (!pending)
        return;
    forgetUnfinishedFile(crashSlot);
    crashSlot = -1;
    unlink(temporary.c_str());
    pending = false;
}

bool canReplace(const std::string& target, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    const std::string folder = folderOf(target);
    if (!fs::is_directory(folder, ignored)) {
        error = "cannot write " + target + ": the folder " + folder +
                (fs::exists(folder, ignored) ? " is not a folder" : " does not exist");
        return false;
    }
    struct stat existing = {};
    if (stat(target.c_str(), &existing) != 0)
        return true; // nothing there yet; whether the folder takes files shows when it is created
    if (S_ISDIR(existing.st_mode)) {
        error = "cannot write " + target + ": it is a folder";
        return false;
    }
    if (!S_ISREG(existing.st_mode)) {
        error = "cannot write " + target + ": it is not a regular file";
        return false;
    }
    // access() says yes to root for any file; a file nobody may write was made read-only on purpose.
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = "cannot write " + target + ": the file exists and is read-only";
        return false;
    }
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& reason)
{
    const int file = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(file, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            reason = written < 0 ? std::strerror(errno) : "nothing was written";
            close(file);
            return false;
        }
        bytes += written;
        size -= size_t(written);
    }
    if (close(file) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool writeCompleteFile(const std::string& target, const void* data, size_t size, std::string& error)
{
    PartialFile file;
    std::string reason;
    if (!file.create(target, error))
        return false;
    if (!writeWholeFile(file.temporaryPath(), data, size, reason)) {
        error = "cannot write " + target + ": " + reason;
        return false;
    }
    return file.keep(error);
}
