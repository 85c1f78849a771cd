// The fifteen GLSL programs of the run directory as the start-up registration builds them (their
// include lines expanded by the build), with what their nodes rely on: for the tests that check
// the programs themselves and for those that draw real passes with them.
#pragma once

#include "resources/Shader.h"

#include <ostream>
#include <vector>

namespace tovrin_test {

// One program as the start-up registration builds it, and what its nodes rely on.
struct ProgramCase {
    const char* name;
    const char* vertexFile;
    const char* fragmentFile;
    // Attributes the drawing node enables whatever their location: they must be active.
    std::vector<const char*> attributes;
    // Samplers and uniforms the program must read for its look.
    std::vector<const char*> uniforms;
    // Samplers it must not read: the shadow map is the light-view pass's own render target.
    std::vector<const char*> unread;
    // Instanced plant programs: "Model_TransformMatrix" is an array of 128 matrices.
    bool instanced;
};

// Test listings show the program's name.
inline void PrintTo(const ProgramCase& row, std::ostream* out) { *out << row.name; }

// The fifteen programs in registration order.
const std::vector<ProgramCase>& programCases();

// Builds one program from the run directory through the ShaderManager; a failed build (FATAL)
// is thrown on as a std::runtime_error naming the program.
Shader& buildProgram(const ProgramCase& row);

// Builds all fifteen in registration order and makes "parallax_shader" current, as start-up
// leaves them before the first node draws.
void buildRunPrograms();

} // namespace tovrin_test
