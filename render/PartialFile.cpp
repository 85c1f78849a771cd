// PartialFile: folder checks with the system's own reasons, then create / rename / unlink.
#include "PartialFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// The folder a path names its file in ("." for a bare name).
std::string folderOf(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Creates (or empties) `path` as a file of our own; the errno reason on failure.
bool createFile(const std::string& path, std::string& reason)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        reason = std::strerror(errno);
        return false;
    }
    close(file);
    return true;
}

} // namespace

PartialFile::~PartialFile()
{
    remove();
}

bool PartialFile::create(const std::string& asked, std::string& error)
{
    target = asked;
    temporaryPath = asked + ".partial";
    namespace fs = std::filesystem;
    std::error_code ignored;
    const std::string folder = folderOf(asked);
    if (!fs::is_directory(folder, ignored)) {
        error = "cannot write " + asked + ": the folder " + folder +
                (fs::exists(folder, ignored) ? " is not a folder" : " does not exist");
        return false;
    }
    if (fs::is_directory(asked, ignored)) {
        error = "cannot write " + asked + ": it is a folder";
        return false;
    }
    std::string reason;
    if (!createFile(temporaryPath, reason)) {
        error = "cannot write " + asked + " (in the folder " + folder + "): " + reason;
        return false;
    }
    pending = true;
    return true;
}

bool PartialFile::keep(std::string& error)
{
    if (std::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        error = "cannot rename " + temporaryPath + " to " + target + ": " + std::strerror(errno);
        return false;
    }
    pending = false;
    return true;
}

void PartialFile::remove()
{
    if (!pending)
        return;
    unlink(temporaryPath.c_str());
    pending = false;
}

bool prepareFramesDirectory(const std::string& directory, std::string& error)
{
    std::error_code made;
    std::filesystem::create_directories(directory, made);
    if (made || !std::filesystem::is_directory(directory, made)) {
        error = "cannot make the frames folder " + directory + (made ? ": " + made.message() : ": not a folder");
        return false;
    }
    // A file of our own proves the folder takes files; it goes again at once.
    const std::string probe = directory + "/.tovrin-render-probe";
    std::string reason;
    if (!createFile(probe, reason)) {
        error = "cannot write into the frames folder " + directory + ": " + reason;
        return false;
    }
    unlink(probe.c_str());
    return true;
}
