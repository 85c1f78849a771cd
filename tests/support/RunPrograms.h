// The GLSL programs of the run directory as the start-up registration builds them (its table,
// app/StartupFiles.h; their include lines expanded by the build), with what their nodes rely on:
// for the tests that check the programs themselves and for those that draw real passes with them.
#pragma once

#include "resources/Shader.h"

#include <ostream>
#include <vector>

namespace tovrin_test {

// One program the start-up registration builds, and what its nodes rely on.
struct ProgramCase {
    const char* name;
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

// Every registered program, in registration order.
const std::vector<ProgramCase>& programCases();

// Builds one program from the run directory through the ShaderManager, from the files the
// registration gives it; a failed build (FATAL), or a name the registration lacks, is thrown on
// as a std::runtime_error naming the program.
Shader& buildProgram(const ProgramCase& row);

// Builds all registered programs in registration order and makes "parallax_shader" current, as start-up
// leaves them before the first node draws.
void buildRunPrograms();

} // namespace tovrin_test
