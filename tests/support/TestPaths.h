// Paths and small file helpers for tests: where the source tree and the assembled run
// directory are, and how to drop a fixture file into the test's working directory.
#pragma once

#include <string>

namespace tovrin_test {

// The repository root (for data/ and test fixtures under tests/).
std::string sourceDir();
// The build's run directory (generated textures, models, sounds, camera.txt).
std::string runDir();
// The build directory (for executables such as tovrin and the tools).
std::string binaryDir();

// Writes `contents` to `path` (relative to the working directory), creating parent folders.
void writeFile(const std::string& path, const std::string& contents);
// Reads a whole file; returns "" if it cannot be opened.
std::string readFile(const std::string& path);
// Copies `source` (absolute) to `target` (relative), creating parent folders.
void copyFile(const std::string& source, const std::string& target);

} // namespace tovrin_test
