// PrivateDisplay: Xvfb picks a free display number (-displayfd) and writes it to a pipe. It runs
// in a session of its own, so Ctrl-C in the terminal reaches only the renderer (which finishes its
// frame on a display still there), and the kernel stops it when the renderer ends, even by a crash.
#include "PrivateDisplay.h"

#include "StopRequest.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// How long the server may take to report its display number.
const int startTimeoutMs = 15000;
// The exit status of the child when Xvfb itself could not be run (the reason is on its standard error).
const int notStartable = 127;

} // namespace

PrivateDisplay::~PrivateDisplay()
{
    stop();
}

PrivateDisplay::PrivateDisplay(PrivateDisplay&& other) noexcept : server(std::exchange(other.server, -1)) {}

PrivateDisplay& PrivateDisplay::operator=(PrivateDisplay&& other) noexcept
{
    if (this != &other) {
        stop();
        server = std::exchange(other.server, -1);
    }
    return *this;
}

void PrivateDisplay::stop()
{
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    server = -1;
}

namespace {

// The last line Xvfb wrote on its standard error (kept in `log`), or "" if it wrote none.
std::string lastLineOf(int log)
{
    std::string text;
    char block[4096];
    ssize_t got = 0;
    for (off_t at = 0; (got = pread(log, block, sizeof block, at)) > 0; at += got)
        text.append(block, size_t(got));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

// Why a server that never reported its display did not start, from how it ended and what it said.
std::string whyNotStarted(int status, bool ended, const std::string& said)
{
    if (!ended)
        return "it reported no display within " + std::to_string(startTimeoutMs / 1000) + " s" +
               (said.empty() ? "" : " (" + said + ")");
    if (WIFEXITED(status) && WEXITSTATUS(status) == notStartable)
        return said.empty() ? "it cannot be run" : said;
    const std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                              : std::string("signal ") + strsignal(WTERMSIG(status));
    return "it ended with " + how + (said.empty() ? "" : ": " + said);
}

} // namespace

bool PrivateDisplay::start(int width, int height, std::string& error)
{
    int pipeEnds[2];
    // Xvfb's standard error goes to a file of no name: kept for the message, gone with the renderer.
    FILE* saidFile = std::tmpfile();
    if (pipe(pipeEnds) != 0 || saidFile == nullptr) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return false;
    }
    const int said = fileno(saidFile);
    // At least the screen xvfb.sh starts (the build reads its size from there), and room for the window.
    const std::string screen = std::to_string(std::max(width, TOVRIN_XVFB_WIDTH)) + "x" +
                               std::to_string(std::max(height, TOVRIN_XVFB_HEIGHT)) + "x" +
                               std::to_string(TOVRIN_XVFB_DEPTH);
    const std::string displayFd = std::to_string(pipeEnds[1]);
    // The rest of the command line is xvfb.sh's, word for word (the build reads it from there).
    std::vector<std::string> words{"Xvfb", "-displayfd", displayFd, "-screen", "0", screen};
    std::istringstream common(TOVRIN_XVFB_ARGUMENTS);
    for (std::string word; common >> word;)
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    server = fork();
    if (server == 0) {
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1); // the renderer is already gone
        close(pipeEnds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(said, STDERR_FILENO);
        execvp("Xvfb", argv.data());
        const char* reason = errno == ENOENT ? "it is not installed (the xvfb package installs it)" : strerror(errno);
        const ssize_t ignored = write(STDERR_FILENO, reason, std::strlen(reason));
        (void)ignored;
        _exit(notStartable);
    }
    close(pipeEnds[1]);
    if (server < 0) {
        close(pipeEnds[0]);
        std::fclose(saidFile);
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return false;
    }
    // The number arrives as one line; end of file means the server has gone. A stop signal
    // (Ctrl-C) ends the wait: the caller sees stopSignal() and says so.
    std::string number;
    bool gone = false; // the pipe closed: the server ended
    pollfd waiting = {pipeEnds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMs);
    while (number.find('\n') == std::string::npos && stopSignal() == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = poll(&waiting, 1, int(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char text[16];
        const ssize_t got = read(pipeEnds[0], text, sizeof text);
        gone = got <= 0;
        if (gone)
            break;
        number.append(text, size_t(got));
    }
    close(pipeEnds[0]);
    if (number.find('\n') == std::string::npos) {
        int status = 0;
        if (!gone)
            kill(server, SIGTERM);
        waitpid(server, &status, 0);
        const bool ended = gone;
        server = -1;
        error = stopSignal() != 0 ? std::string()
                                  : "no display and Xvfb did not start: " + whyNotStarted(status, ended, lastLineOf(said));
        std::fclose(saidFile);
        return false;
    }
    std::fclose(saidFile);
    setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
    return true;
}
