// AlternativePrograms: a second set of the registered programs, built from another directory's
// sources, for the paired A/B run. Only the programs whose source differs from the run
// directory's are linked a second time; the others are shared by both sets.
#pragma once

#include <string>
#include <vector>

class Shader;

class AlternativePrograms {
public:
    // Reads the counterpart in `directory` of every registered program's two files (the files of
    // shaders/ whose text the program was built from) and links those that differ (a failing link
    // is FATAL). False, with the reason in `error`, if a file is missing or cannot be matched.
    bool load(const std::string& directory, std::string& error);
    // Puts the alternative set (true) or the run directory's (false) under the registered names and
    // re-activates the current program, so the next upload goes to the program GL really uses.
    void use(bool alternative);

    std::vector<std::string> differing; // internal names of the programs linked a second time

private:
    std::vector<Shader*> real;        // the registered programs, by index
    std::vector<Shader*> alternative; // the other set, same indices (never deleted, like the real ones)
};
