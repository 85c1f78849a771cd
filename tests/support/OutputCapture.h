// Capture of what this process writes to its standard output or standard error. The file
// descriptor itself is redirected into a temporary file, so printf, the C++ streams and the
// libraries underneath are all caught, and a long text cannot block the writer.
#pragma once

#include <string>
#include <vector>

namespace tovrin_test {

// Redirects one output stream into a temporary file from construction until its text is taken.
class OutputCapture {
public:
    // stream: STDOUT_FILENO or STDERR_FILENO.
    explicit OutputCapture(int stream);
    // Puts the stream back if the text was never taken.
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Puts the stream back and returns everything written to it meanwhile ("" once taken).
    std::string text();
    // The same split into lines; an unterminated last line is marked "<no line feed>".
    std::vector<std::string> lines();

private:
    int stream;          // the descriptor redirected
    int savedFd = -1;    // the real stream, while capturing
    int captureFd = -1;  // the temporary file written instead
};

} // namespace tovrin_test
