// ShaderSource: the text of one GLSL file as the compiler gets it, with its `#include "x.glsl"`
// lines expanded from the include/ folder beside it, and where each compiled line came from, so
// a compile error names the file the user edits and the line in it.
#pragma once

#include <string>
#include <vector>

class ShaderSource {
public:
    // Where one line of `text` was written: a file and its line (from 1).
    struct Origin {
        std::string file;
        int line;
    };

    // Reads `path`, expanding each include line from `<folder of path>/include/`; false with one
    // line naming the file (and the line of a bad include) in `error`.
    bool load(const std::string& path, std::string& error);
    // Takes `source` as read from `path`, line for line, without expanding anything.
    void assign(const std::string& path, const std::string& source);

    // A compiler's info log with every line it can place rewritten as "FILE:LINE: message";
    // lines without a place are kept, after the file's name.
    std::vector<std::string> translateLog(const std::string& infoLog) const;

    std::string path;             // the file read
    std::string text;             // what the compiler gets
    std::vector<Origin> origins;  // origins[i]: line i + 1 of text
    std::vector<std::string> files; // every file read: path, then its includes
};
