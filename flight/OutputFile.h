// OutputFile: a file tovrin-flight writes (the flight, the map): checked before any work, written
// under a temporary name made exclusively beside it, renamed onto it only when complete; the
// temporary file goes on any failure and on SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <string>

class OutputFile {
public:
    // Removes the temporary file if it was not renamed.
    ~OutputFile();

    // Refuses a target whose folder is missing, that exists but is not a regular file, or that
    // cannot be written; false with "cannot write FILE: reason" in `error`.
    bool check(const std::string& target, std::string& error);
    // Writes `bytes` to a new temporary file beside the target, checking every write and the close.
    bool write(const std::string& bytes, std::string& error);
    // Renames the written temporary file onto the target.
    bool commit(std::string& error);

    std::string target;

private:
    int slot = -1;  // this file's place among the temporary files a signal removes
};
