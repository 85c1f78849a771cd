// Test helpers around the Logger: the lines a test made it write to log.txt, and the text of a
// FATAL report (the Logger throws it as std::runtime_error*).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tovrin_test {

// Every line of log.txt in the working directory.
std::vector<std::string> logLines();

// Sends every level to log.txt and hands out the lines written since the last call.
class LogLines {
public:
    LogLines();
    // The lines added to log.txt since the previous call (or since construction).
    std::vector<std::string> fresh();

private:
    size_t seen = 0;
};

// Runs work that is expected to end in a FATAL report; returns the report's text, "" if none came.
template <class Work>
std::string fatalText(Work work)
{
    try {
        work();
    } catch (std::runtime_error* error) {
        const std::string text = error->what();
        delete error;
        return text;
    }
    return "";
}

} // namespace tovrin_test
