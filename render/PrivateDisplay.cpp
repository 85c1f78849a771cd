// PrivateDisplay: Xvfb picks a free display number (-displayfd) and writes it to a pipe. It runs
// in a session of its own, so Ctrl-C in the terminal reaches only the renderer (which finishes its
// frame on a display still there), and the kernel stops it when the renderer ends, even by a crash.
#include "PrivateDisplay.h"

#include "StopRequest.h"

#include "foundation/NumberText.h"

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
#include <memory>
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

// In the forked child: becomes Xvfb with `words`, in a session of its own that ends with the
// renderer, its standard error into `said`; if Xvfb cannot be run, says why there and exits.
[[noreturn]] void becomeXvfb(std::vector<std::string>& words, pid_t renderer, int unusedEnd, int said)
{
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != renderer)
        _exit(1); // the renderer is already gone
    close(unusedEnd);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(said, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp("Xvfb", argv.data());
    const char* reason = errno == ENOENT ? "it is not installed (the xvfb package installs it)" : strerror(errno);
    const ssize_t ignored = write(STDERR_FILENO, reason, std::strlen(reason));
    (void)ignored;
    _exit(notStartable);
}

// The display number the server writes to `from` as one line, or "" when it did not come: the
// pipe closed (`gone`: the server ended), the time ran out, or a stop signal (Ctrl-C) came.
std::string readDisplayNumber(int from, bool& gone)
{
    std::string number;
    gone = false;
    pollfd waiting = {from, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMs);
    while (number.find('\n') == std::string::npos && stopSignal() == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = poll(&waiting, 1, int(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue; // a signal: a stop ends the loop above, any other keeps waiting
        if (ready <= 0)
            break;
        char text[16];
        const ssize_t got = read(from, text, sizeof text);
        gone = got <= 0;
        if (gone)
            break;
        number.append(text, size_t(got));
    }
    return number.find('\n') == std::string::npos ? std::string() : number.substr(0, number.find('\n'));
}

// The Xvfb command line: the screen scripts/xvfb.sh starts (WIDTHxHEIGHTxDEPTH, which the build
// reads from there), grown to hold the window, then the rest of xvfb.sh's command line word for
// word; false with the reason when the build's copy of that screen is not a screen.
bool xvfbCommandLine(int width, int height, int displayFd, std::vector<std::string>& words, std::string& error)
{
    const std::string screen = TOVRIN_XVFB_SCREEN;
    const size_t depthAt = screen.rfind('x');
    long long leastWidth = 0, leastHeight = 0, depth = 0;
    if (depthAt == std::string::npos || !parseSize(screen.substr(0, depthAt), 1, 32767, leastWidth, leastHeight) ||
        !parseWholeNumber(screen.substr(depthAt + 1), 1, 32, depth)) {
        error = "cannot start Xvfb: its screen " + quotedText(screen) + " from scripts/xvfb.sh is not WIDTHxHEIGHTxDEPTH";
        return false;
    }
    const std::string grown = std::to_string(std::max<long long>(width, leastWidth)) + "x" +
                              std::to_string(std::max<long long>(height, leastHeight)) + "x" + std::to_string(depth);
    words = {"Xvfb", "-displayfd", std::to_string(displayFd), "-screen", "0", grown};
    std::istringstream common(TOVRIN_XVFB_ARGUMENTS);
    for (std::string word; common >> word;)
        words.push_back(word);
    return true;
}

} // namespace

bool PrivateDisplay::start(int width, int height, std::string& error)
{
    // Xvfb's standard error goes to a file of no name: kept for the message, gone with the renderer.
    std::unique_ptr<FILE, int (*)(FILE*)> saidFile(std::tmpfile(), std::fclose);
    int pipeEnds[2];
    if (saidFile == nullptr || pipe(pipeEnds) != 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return false;
    }
    const int said = fileno(saidFile.get());
    std::vector<std::string> words;
    if (!xvfbCommandLine(width, height, pipeEnds[1], words, error)) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    const pid_t renderer = getpid();
    server = fork();
    if (server == 0)
        becomeXvfb(words, renderer, pipeEnds[0], said);
    const int forkError = errno;
    close(pipeEnds[1]);
    if (server < 0) {
        close(pipeEnds[0]);
        error = std::string("cannot start Xvfb: ") + std::strerror(forkError);
        return false;
    }
    bool gone = false;
    const std::string number = readDisplayNumber(pipeEnds[0], gone);
    close(pipeEnds[0]);
    if (number.empty()) {
        if (!gone)
            kill(server, SIGTERM);
        int status = 0;
        waitpid(server, &status, 0);
        server = -1;
        error = stopSignal() != 0 ? std::string()
                                  : "no display and Xvfb did not start: " + whyNotStarted(status, gone, lastLineOf(said));
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}
