// FramesFolder: the folder is made if missing and proven to take files by a probe file of this
// run's own name, which goes again at once.
#include "FramesFolder.h"

#include "foundation/PartialFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

bool prepareFramesDirectory(const std::string& directory, std::string& error)
{
    std::error_code made;
    std::filesystem::create_directories(directory, made);
    if (made || !std::filesystem::is_directory(directory, made)) {
        error = "cannot make the frames folder " + directory + (made ? ": " + made.message() : ": not a folder");
        return false;
    }
    const std::string pattern = directory + "/.tovrin-render-probe-XXXXXX";
    std::vector<char> probe(pattern.begin(), pattern.end());
    probe.push_back('\0');
    const int file = mkstemp(probe.data());
    if (file < 0) {
        error = "cannot write into the frames folder " + directory + ": " + std::strerror(errno);
        return false;
    }
    close(file);
    unlink(probe.data());
    return true;
}

bool checkFrameFiles(const std::string& directory, long long count, std::string& error)
{
    for (long long frame = 0; frame < count; ++frame) {
        if (!canReplace(framePath(directory, frame), error))
            return false;
    }
    return true;
}

std::string framePath(const std::string& directory, long long frame)
{
    char name[40];
    std::snprintf(name, sizeof name, "/frame_%06lld.png", frame);
    return directory + name;
}
