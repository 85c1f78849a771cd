// PrivateDisplay: Xvfb picks a free display number (-displayfd) and writes it to a pipe. It runs
// in a session of its own, so Ctrl-C in the terminal reaches only the renderer (which finishes its
// frame on a display still there), and the kernel stops it when the renderer ends, even by a crash.
#include "PrivateDisplay.h"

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
#include <utility>

namespace {

// How long the server may take to report its display number.
const int startTimeoutMs = 15000;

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

bool PrivateDisplay::start(int width, int height, std::string& error)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return false;
    }
    // At least the screen xvfb.sh starts (the build reads its size from there), and room for the window.
    const std::string screen = std::to_string(std::max(width, TOVRIN_XVFB_WIDTH)) + "x" +
                               std::to_string(std::max(height, TOVRIN_XVFB_HEIGHT)) + "x" +
                               std::to_string(TOVRIN_XVFB_DEPTH);
    const std::string displayFd = std::to_string(pipeEnds[1]);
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
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(), "+extension", "GLX",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    if (server < 0) {
        close(pipeEnds[0]);
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return false;
    }
    // The number arrives as one line; end of file means the server has gone.
    std::string number;
    pollfd waiting = {pipeEnds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&waiting, 1, startTimeoutMs) > 0) {
        char text[16];
        const ssize_t got = read(pipeEnds[0], text, sizeof text);
        if (got <= 0)
            break;
        number.append(text, size_t(got));
    }
    close(pipeEnds[0]);
    if (number.find('\n') == std::string::npos) {
        error = "no display and Xvfb did not start (the xvfb package installs it)";
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        server = -1;
        return false;
    }
    setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
    return true;
}
