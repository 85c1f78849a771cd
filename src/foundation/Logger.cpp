// Logger: one line per message to standard error and log.txt, each sink behind its own threshold.
// A FATAL line is flushed and then thrown as std::runtime_error*; nothing catches it, and the
// terminate handler installed here turns the uncaught throw into a quiet exit with status 1.
#include "foundation/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>

namespace {

const char* const levelNames[] = {"TRACE", "DEBUG", "WARNING", "ERROR", "FATAL"};

std::terminate_handler previousTerminateHandler = nullptr;

// Runs when an exception leaves the program uncaught. A FATAL report has already written and
// flushed its line, so the process ends at once with status 1: no abort message, no core dump,
// and no static destructors running while the frame that raised is still on the stack.
// Any other cause of termination keeps the handler that was in place before.
[[noreturn]] void endAfterFatal()
{
    if (std::exception_ptr pending = std::current_exception()) {
        try {
            std::rethrow_exception(pending);
        } catch (std::runtime_error*) {
            std::fflush(nullptr); // whatever other code printed to stdout still gets out
            std::_Exit(EXIT_FAILURE);
        } catch (...) {
        }
    }
    if (previousTerminateHandler != nullptr)
        previousTerminateHandler();
    std::abort();
}

} // namespace

const char* Logger::fileName = "log.txt";

Logger::Logger()
    : file(fileName, std::ios::out | std::ios::trunc)
{
    previousTerminateHandler = std::set_terminate(endAfterFatal);
}

Logger& Logger::instance()
{
    // Built on first use, destroyed (closing log.txt) at process exit.
    static Logger logger;
    return logger;
}

const char* Logger::levelName(LogLevel level)
{
    if (level < TRACE || level > FATAL)
        throw new std::invalid_argument("wrong loglevel used!");
    return levelNames[level];
}

void Logger::log(LogLevel level, const char* message)
{
    if (level >= consoleThreshold) {
        const char* name = levelName(level);
        std::cerr << name << ' ' << message << std::endl;
    }
    if (level >= fileThreshold) {
        const char* name = levelName(level);
        file << name << ' ' << message << std::endl;
    }
    if (level >= FATAL)
        throw new std::runtime_error(message);
}

void Logger::log(LogLevel level, std::string message)
{
    log(level, message.c_str());
}
