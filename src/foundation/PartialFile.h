// PartialFile: a file while it is written. It is written under a temporary name of this run's own
// ("<name>.<random>.partial", created exclusively beside the asked name), renamed onto the asked
// name only when complete, and removed on every other way out, a fatal signal included.
#pragma once

#include <string>

class PartialFile {
public:
    PartialFile() = default;
    // Removes the temporary file if it was neither kept nor removed yet.
    ~PartialFile();
    // One owner only: a copy would remove the file twice or keep it twice.
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    PartialFile(PartialFile&& other) noexcept;
    PartialFile& operator=(PartialFile&& other) noexcept;

    // Checks that `target` may be replaced (canReplace) and creates the temporary file beside it;
    // false with the reason in `error`.
    bool create(const std::string& target, std::string& error);
    // Renames the finished temporary file onto the asked name.
    bool keep(std::string& error);
    // Removes the temporary file.
    void remove();

    const std::string& target() const { return asked; }
    const std::string& temporaryPath() const { return temporary; }

private:
    std::string asked;        // the asked name
    std::string temporary;    // where the file is written until it is complete
    bool pending = false;     // the temporary file exists and is ours to remove
    int crashSlot = -1;       // its entry among the files a fatal signal removes
};

// True if a file may be written as `target`: its folder exists, and `target` either does not
// exist or is a regular file the user may write (access() with the effective ids; a file without
// any write permission bit counts as read-only for root too). False with one line in `error`.
bool canReplace(const std::string& target, std::string& error);
// Writes `size` bytes to the existing file `path`, every write and the close checked; false with
// the system's reason in `reason`.
bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& reason);
// Writes `size` bytes as the file `target` by the rule above: a PartialFile created beside it,
// every write and the close checked, renamed when complete; false with one line in `error`.
bool writeCompleteFile(const std::string& target, const void* data, size_t size, std::string& error);
