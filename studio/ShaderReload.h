// ShaderReload: rebuilds the pipeline's programs from a shader folder when their files (or the
// include files they use) are saved. A program that fails keeps the last good one in use; its
// messages ("FILE:LINE: message") stay on screen until a save mends it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class ShaderReload {
public:
    // The programs of the start-up table, read from `folder` (a run folder's shaders/, or
    // data/shaders/ with its include/ expanded here).
    explicit ShaderReload(const std::string& folder);

    // Rebuilds every program; the messages of those that failed are returned.
    std::vector<std::string> rebuildAll();
    // Rebuilds the programs that read any of `savedPaths`; returns their new messages (empty when
    // every rebuilt program builds). `rebuilt` counts the programs rebuilt.
    std::vector<std::string> rebuildFor(const std::set<std::string>& savedPaths, int& rebuilt);
    // The messages of every program that does not build now, in table order.
    std::vector<std::string> currentErrors() const;

    const std::string folder;

private:
    // Rebuilds the program at `index` of the start-up table; adds its messages to `errors`.
    void rebuild(size_t index, std::vector<std::string>& errors);

    std::vector<std::set<std::string>> filesRead;      // per program: its two files and their includes
    std::map<size_t, std::vector<std::string>> failing; // program index -> its messages
};
