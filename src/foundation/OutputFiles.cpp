// OutputFiles: a list of PartialFiles, checked all before the first is renamed.
#include "foundation/OutputFiles.h"

bool OutputFiles::add(const std::string& target, std::string& error)
{
    files.emplace_back();
    return files.back().create(target, error);
}

PartialFile* OutputFiles::find(const std::string& target)
{
    for (PartialFile& file : files)
        if (file.target() == target)
            return &file;
    return nullptr;
}

bool OutputFiles::write(const std::string& target, const std::string& bytes, std::string& error)
{
    PartialFile* file = find(target);
    std::string reason;
    if (file == nullptr) {
        error = "cannot write " + target + ": it was not made ready for writing";
        return false;
    }
    if (!writeWholeFile(file->temporaryPath(), bytes.data(), bytes.size(), reason)) {
        error = "cannot write " + target + ": " + reason;
        return false;
    }
    return true;
}

bool OutputFiles::commit(std::string& error)
{
    // Every target is checked again before the first one is replaced, so whatever took one of the
    // names meanwhile (a folder, a device, a read-only file, a folder gone) leaves all as they were.
    bool ready = true;
    for (size_t k = 0; k < files.size() && ready; ++k)
        ready = canReplace(files[k].target(), error);
    for (size_t k = 0; k < files.size() && ready; ++k)
        ready = files[k].keep(error);
    // A command whose outputs failed leaves nothing of them behind.
    for (PartialFile& file : files)
        file.remove();
    return ready;
}
