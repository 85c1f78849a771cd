// tovrin-flight from tests: fork and exec with both streams sent to files, read back after; the
// child's address space limited when asked, and the run killed at its time limit.
#include "FlightRun.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Runs the flight program as a child process for tests. The argument list starts with the program
// path and the height map option, then the caller's words; the child's standard output and error
// go to two dot-files in the current folder, its address space may be capped, and it is exec'd.
// The parent polls until the child exits, sending a repeated signal between polls if asked, and
// kills it past the time limit. Both files are then read into the result and removed, so runs
// sharing one folder must not overlap.
extern char** environ;

namespace flight_test {

FlightRunResult runFlight(const std::vector<std::string>& arguments, int repeatedSignal)
{
    FlightRunLimits limits;
    limits.repeatedSignal = repeatedSignal;
    return runFlight(arguments, limits);
}

FlightRunResult runFlight(const std::vector<std::string>& arguments, const FlightRunLimits& limits)
{
    std::vector<std::string> words{TOVRIN_FLIGHT_PROGRAM, "--height-map", tovrin_test::runDir() + "/textures/level1.png"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which must stay alive and unchanged until execve.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    FlightRunResult result;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(".flight-stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(".flight-stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 127 marks a failed redirection, and after execve a failed exec, so the parent
        // sees 127 either way.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        if (limits.memoryMiB > 0) {
            // MiB shifted by 20 gives bytes: 256 becomes 268435456.
            const rlimit memory = {rlim_t(limits.memoryMiB) << 20, rlim_t(limits.memoryMiB) << 20};
            setrlimit(RLIMIT_AS, &memory);
        }
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    if (child > 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
        // WNOHANG returns 0 while the child still runs; with a repeated signal the loop sends it
        // about every millisecond.
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                result.timedOut = true;
                break;
            }
            if (limits.repeatedSignal != 0) {
                kill(child, limits.repeatedSignal);
                usleep(1000);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        // A child ended by a signal reports 128 plus its number: SIGKILL, 9, gives 137.
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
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
