// Capture of standard output or standard error through a redirected file descriptor (see the header).
#include "support/OutputCapture.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace tovrin_test {

namespace {

// Pushes out whatever the C and C++ streams still hold, so it lands on the side it was written to.
void flushAll()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace

OutputCapture::OutputCapture(int stream) : stream(stream)
{
    flushAll();
    char name[] = "/tmp/tovrin-output-XXXXXX";
    captureFd = mkstemp(name);
    unlink(name);
    savedFd = dup(stream);
    dup2(captureFd, stream);
}

OutputCapture::~OutputCapture()
{
    if (savedFd >= 0)
        text();
}

std::string OutputCapture::text()
{
    if (savedFd < 0)
        return "";
    flushAll();
    dup2(savedFd, stream);
    close(savedFd);
    savedFd = -1;
    std::string captured;
    char buffer[4096];
    lseek(captureFd, 0, SEEK_SET);
    for (ssize_t n; (n = read(captureFd, buffer, sizeof buffer)) > 0;)
        captured.append(buffer, static_cast<size_t>(n));
    close(captureFd);
    captureFd = -1;
    return captured;
}

std::vector<std::string> OutputCapture::lines()
{
    const std::string captured = text();
    std::vector<std::string> result;
    std::istringstream in(captured);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    // Keep an unterminated last line visible as a line of its own: messages must end in \n.
    if (!captured.empty() && captured.back() != '\n')
        result.back() += "<no line feed>";
    return result;
}

} // namespace tovrin_test
