// PartialFile: the video while it is written: a temporary name beside the asked one
// ("<name>.partial"), renamed to the asked name only when the file is complete, and removed when
// the render stops early or fails, so nothing under the asked name ever looks finished too soon.
#pragma once

#include <string>

class PartialFile {
public:
    // Removes the temporary file if it was neither kept nor removed yet.
    ~PartialFile();
    // Checks that `target` can be written (its folder exists and takes files, it is not a folder
    // itself) by creating the temporary file; false with the reason in `error`.
    bool create(const std::string& target, std::string& error);
    // Renames the finished temporary file to the asked name.
    bool keep(std::string& error);
    // Removes the temporary file.
    void remove();

    std::string target;        // the asked name
    std::string temporaryPath; // where the file is written until it is complete

private:
    bool pending = false;      // the temporary file exists and is ours to remove
};

// Checks that `directory` exists or can be made, and takes files; false with the reason.
bool prepareFramesDirectory(const std::string& directory, std::string& error);
