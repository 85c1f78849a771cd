// OutputFiles: every file one command writes, committed together: each is written as a
// PartialFile, and all of them replace their targets or none does.
#pragma once

#include "foundation/PartialFile.h"

#include <string>
#include <vector>

class OutputFiles {
public:
    // Checks `target` (canReplace) and creates its temporary file; false with one line in `error`.
    // Call it for every output before any work, so a refused output costs nothing.
    bool add(const std::string& target, std::string& error);
    // Writes the whole of the output added as `target`, every write and the close checked.
    bool write(const std::string& target, const std::string& bytes, std::string& error);
    // Renames every written file onto its target, once every target has been checked again, so a
    // target that cannot be replaced any more leaves all of them as they were; false with one
    // line in `error`. Either way no temporary file is left.
    bool commit(std::string& error);

private:
    PartialFile* find(const std::string& target);

    std::vector<PartialFile> files; // in the order they were added, which is the order of renaming
};
