// Logger: the one channel for progress and error reports, used from start-up to the last frame.
// Each message becomes one line "NAME message" on standard error and in log.txt, each sink with its
// own threshold; a FATAL message is written, flushed, and then thrown to end the program.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// Message severity: 0 TRACE, 1 DEBUG, 2 WARNING, 3 ERROR, 4 FATAL; no other value is valid.
typedef int32_t LogLevel;

class Logger {
public:
    // Named severities, for callers that prefer words to numbers.
    static constexpr LogLevel TRACE = 0;
    static constexpr LogLevel DEBUG = 1;
    static constexpr LogLevel WARNING = 2;
    static constexpr LogLevel ERROR = 3;
    static constexpr LogLevel FATAL = 4;

    // The one Logger; the first call opens (truncates) log.txt and installs the FATAL exit handler.
    static Logger& instance();

    // Writes the line to each sink whose threshold the level reaches; at FATAL then throws
    // a new std::runtime_error* carrying the message. A level outside 0..4 that reaches a sink
    // throws a new std::invalid_argument* ("wrong loglevel used!") before writing that sink's line.
    void log(LogLevel level, const char* message);
    // Same, for messages assembled as strings.
    void log(LogLevel level, std::string message);

    // "TRACE" .. "FATAL" for 0..4; any other value throws a new std::invalid_argument*.
    static const char* levelName(LogLevel level);

    // The log file's name in the working directory, read by the first instance(): the video
    // renderer, started in the program's run directory, keeps clear of the program's log.txt.
    static const char* fileName;

    LogLevel fileThreshold = 0;    // messages at or above it go to log.txt
    LogLevel consoleThreshold = 0; // messages at or above it go to standard error

private:
    Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    std::ofstream file; // log.txt, open for the life of the process; failed writes are dropped
};
