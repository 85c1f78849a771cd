// One-colour stand-ins for every registered program, for the floor that draws the same tree with
// trivial shading. Each keeps its program's own vertex stage; its fragment stage writes one colour
// and reads every input (and the size of every sampler) of the real one only in a branch that
// never runs, so the same attributes and samplers stay active and every node draws without a GL error.
#pragma once

#include <string>
#include <vector>

class Shader;

// The source of the attached shader of GL type `type` in a linked program (empty if none is attached).
std::string attachedShaderSource(unsigned program, unsigned type);
// Writes the stand-in fragment source for a real fragment source (exposed for inspection).
std::string oneColourFragmentSource(const std::string& realSource);

class OneColourPrograms {
public:
    // Builds the stand-ins of every program in the ShaderManager from a folder of this run's own,
    // then writes their sources to `directory` (as <name>.vs / <name>.fs) for reading. A stand-in
    // that fails to build, or a source that cannot be written, is FATAL.
    void build(const std::string& directory);
    // Puts the stand-ins (true) or the real programs (false) under the registered names and
    // re-activates the current one, so the next upload goes to the program GL really uses.
    void use(bool standIns);
    // Puts the stand-in of the program at `index` alone under its name (-1: all real programs).
    void useOnly(int index);

private:
    std::vector<Shader*> real;     // the registered programs, by index
    std::vector<Shader*> standIns; // their stand-ins, same indices (never deleted, like the real ones)
};
