// tovrin-flight from tests: posix_spawn with both streams sent to files, read back after.
#include "FlightRun.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <csignal>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

namespace flight_test {

FlightRunResult runFlight(const std::vector<std::string>& arguments, int repeatedSignal)
{
    std::vector<std::string> words{TOVRIN_FLIGHT_PROGRAM, "--height-map", tovrin_test::runDir() + "/textures/level1.png"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, ".flight-stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, ".flight-stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    FlightRunResult result;
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (repeatedSignal != 0 && waitpid(child, &status, WNOHANG) == 0) {
            kill(child, repeatedSignal);
            usleep(1000);
        }
        if (repeatedSignal == 0)
            waitpid(child, &status, 0);
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.output = tovrin_test::readFile(".flight-stdout");
    result.errorOutput = tovrin_test::readFile(".flight-stderr");
    std::filesystem::remove(".flight-stdout");
    std::filesystem::remove(".flight-stderr");
    return result;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace flight_test
