// Test entry point shared by every test executable.
// Each test process starts in a fresh temporary working directory, so the files the system
// writes relative to it (log.txt, camera_recorded.txt) never meet those of another test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tovrin-test-XXXXXX").string();
    char* dir = mkdtemp(pattern.data());
    if (dir == nullptr || chdir(dir) != 0) {
        perror("tovrin tests: cannot enter a temporary working directory");
        return 2;
    }

    const int result = RUN_ALL_TESTS();

    // Keep the directory of a failed test for inspection, or when asked to.
    if (result == 0 && std::getenv("TOVRIN_KEEP_TEST_DIRS") == nullptr) {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    } else if (result != 0) {
        fprintf(stderr, "tovrin tests: working directory kept at %s\n", dir);
    }
    return result;
}
