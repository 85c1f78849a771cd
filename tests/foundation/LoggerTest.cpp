// Logger tests: which sink gets which severity, the exact line text, invalid levels, log.txt
// truncation, and how an uncaught FATAL ends a real process.
#include "foundation/Logger.h"

#include "support/OutputCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using tovrin_test::readFile;
using tovrin_test::writeFile;

namespace {

// What one log call left behind: standard error text, text appended to log.txt, and the
// exception it raised (if any), already deleted.
struct Outcome {
    std::string console;
    std::string file;
    std::string runtimeError;   // what() of a std::runtime_error*, "" if none
    std::string invalidArgument; // what() of a std::invalid_argument*, "" if none
};

Outcome logAndCapture(LogLevel level, const char* message)
{
    Logger& logger = Logger::instance();
    const std::string fileBefore = readFile("log.txt");
    Outcome outcome;
    tovrin_test::OutputCapture console(STDERR_FILENO);
    try {
        logger.log(level, message);
    } catch (std::invalid_argument* error) {
        outcome.invalidArgument = error->what();
        delete error;
    } catch (std::runtime_error* error) {
        outcome.runtimeError = error->what();
        delete error;
    }
    outcome.console = console.text();
    outcome.file = readFile("log.txt").substr(fileBefore.size());
    return outcome;
}

} // namespace

TEST(Logger, SinksFollowTheirThresholds)
{
    struct Case {
        int console;
        int file;
        LogLevel level;
        const char* expectedConsole;
        const char* expectedFile;
        bool raises;
    };
    const Case cases[] = {
        // The entry point's settings: console DEBUG and above, log.txt ERROR and above.
        {1, 3, 0, "", "", false},
        {1, 3, 1, "DEBUG m\n", "", false},
        {1, 3, 2, "WARNING m\n", "", false},
        {1, 3, 3, "ERROR m\n", "ERROR m\n", false},
        {1, 3, 4, "FATAL m\n", "FATAL m\n", true},
        // Both thresholds at their initial 0: everything reaches both sinks.
        {0, 0, 0, "TRACE m\n", "TRACE m\n", false},
        {0, 0, 1, "DEBUG m\n", "DEBUG m\n", false},
        {0, 0, 2, "WARNING m\n", "WARNING m\n", false},
        {0, 0, 3, "ERROR m\n", "ERROR m\n", false},
        {0, 0, 4, "FATAL m\n", "FATAL m\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("console " + std::to_string(c.console) + ", file " + std::to_string(c.file) + ", level " +
                     std::to_string(c.level));
        Logger::instance().consoleThreshold = c.console;
        Logger::instance().fileThreshold = c.file;
        const Outcome outcome = logAndCapture(c.level, "m");
        EXPECT_EQ(outcome.console, c.expectedConsole);
        EXPECT_EQ(outcome.file, c.expectedFile);
        EXPECT_EQ(outcome.runtimeError, c.raises ? "m" : "");
        EXPECT_EQ(outcome.invalidArgument, "");
    }
}

TEST(Logger, ThresholdsStartAtZero)
{
    EXPECT_EQ(Logger::instance().consoleThreshold, 0);
    EXPECT_EQ(Logger::instance().fileThreshold, 0);
}

TEST(Logger, InvalidLevels)
{
    Logger::instance().consoleThreshold = 0;
    Logger::instance().fileThreshold = 0;

    // 5 reaches both sinks: the error comes before any part of the line.
    Outcome tooHigh = logAndCapture(5, "never written");
    EXPECT_EQ(tooHigh.invalidArgument, "wrong loglevel used!");
    EXPECT_EQ(tooHigh.console, "");
    EXPECT_EQ(tooHigh.file, "");

    // -1 is below every threshold and below FATAL: silently dropped.
    Outcome negative = logAndCapture(-1, "never written");
    EXPECT_EQ(negative.invalidArgument, "");
    EXPECT_EQ(negative.runtimeError, "");
    EXPECT_EQ(negative.console, "");
    EXPECT_EQ(negative.file, "");
}

TEST(Logger, LevelNames)
{
    const char* names[] = {"TRACE", "DEBUG", "WARNING", "ERROR", "FATAL"};
    for (LogLevel level = 0; level < 5; ++level)
        EXPECT_STREQ(Logger::levelName(level), names[level]);

    for (LogLevel level : {-1, 5, 100}) {
        SCOPED_TRACE(level);
        // The error is caught the way every handler in the system catches: by base-class pointer.
        std::logic_error* caught = nullptr;
        try {
            Logger::levelName(level);
        } catch (std::logic_error* error) {
            caught = error;
        }
        ASSERT_NE(caught, nullptr);
        EXPECT_NE(dynamic_cast<std::invalid_argument*>(caught), nullptr);
        EXPECT_STREQ(caught->what(), "wrong loglevel used!");
        delete caught;
    }
}

TEST(Logger, MessagesAreWrittenUnchanged)
{
    Logger::instance().consoleThreshold = 0;
    Logger::instance().fileThreshold = 0;
    EXPECT_EQ(logAndCapture(1, "").console, "DEBUG \n");
    EXPECT_EQ(logAndCapture(2, "  padded: 100% \"quoted\"").file, "WARNING   padded: 100% \"quoted\"\n");

    // The string form writes the same line.
    tovrin_test::OutputCapture console(STDERR_FILENO);
    Logger::instance().log(3, std::string("assembled ") + "text");
    EXPECT_EQ(console.text(), "ERROR assembled text\n");
}

TEST(Logger, EachRunStartsANewLogFile)
{
    writeFile("log.txt", "ERROR left over from an earlier run\n");
    Logger& logger = Logger::instance();
    logger.consoleThreshold = 1;
    logger.fileThreshold = 3;

    // A run that logs nothing at ERROR or above leaves log.txt empty, yet created.
    tovrin_test::OutputCapture console(STDERR_FILENO);
    logger.log(1, "progress");
    console.text();
    EXPECT_TRUE(access("log.txt", F_OK) == 0);
    EXPECT_EQ(readFile("log.txt"), "");
}

// Runs the helper process in the test's working directory; returns its wait status and
// fills in what it wrote to standard output and standard error.
int runFatalHelper(const char* mode, std::string& out, std::string& err)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore = {0, 0}; // a crash must not litter the test directory
        setrlimit(RLIMIT_CORE, &noCore);
        const int outFd = open("helper_stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open("helper_stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        execl(LOGGER_FATAL_HELPER, LOGGER_FATAL_HELPER, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    out = readFile("helper_stdout.txt");
    err = readFile("helper_stderr.txt");
    return status;
}

TEST(Logger, UncaughtFatalEndsTheProcessQuietly)
{
    struct Case {
        const char* mode;
        const char* line;
    };
    const Case cases[] = {
        {"main", "FATAL helper cannot go on\n"},
        {"noexcept", "FATAL fatal inside a noexcept frame\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string out, err;
        const int status = runFatalHelper(c.mode, out, err);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // Only the FATAL line: no "terminate called ..." or abort text after it.
        EXPECT_EQ(err, c.line);
        EXPECT_EQ(readFile("log.txt"), c.line);
        // Output still buffered when the FATAL came is not lost.
        EXPECT_EQ(out, "stdout before the end");
    }
}

TEST(Logger, OtherUncaughtExceptionsStillAbort)
{
    std::string out, err;
    const int status = runFatalHelper("other", out, err);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_NE(err.find("not a FATAL report"), std::string::npos) << err;
}
