// Paths and small file helpers for tests.
#include "TestPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tovrin_test {

// All three are fixed when the tests are built, from macros set by the build.
std::string sourceDir() { return TOVRIN_SOURCE_DIR; }
std::string runDir() { return TOVRIN_RUN_DIR; }
std::string binaryDir() { return TOVRIN_BINARY_DIR; }

void writeFile(const std::string& path, const std::string& contents)
{
    const std::filesystem::path p(path);
    // A bare name is written in the working directory, and no folder is created for it.
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    // trunc replaces any earlier contents. Binary mode keeps line ends exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void copyFile(const std::string& source, const std::string& target)
{
    const std::filesystem::path p(target);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    // overwrite_existing lets a test copy the same fixture again without an error.
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
}

} // namespace tovrin_test
