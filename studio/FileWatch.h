// FileWatch: which files in a few folders were saved since the last look (inotify), for shaders
// and the key file that follow their edits. Looking never blocks the frame.
#pragma once

#include <map>
#include <set>
#include <string>

class FileWatch {
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches `folder` for files written and closed or moved into it; false with one line in `error`.
    bool watch(const std::string& folder, std::string& error);
    // The paths ("folder/name") saved since the last call, each once.
    std::set<std::string> saved();

private:
    int descriptor = -1;
    std::map<int, std::string> folders;  // watch descriptor -> folder
};
