// Helper process for the Logger tests: sets the entry point's thresholds, prints a line to
// standard output without flushing it, then lets an exception escape in the way the argument names:
//   main      - a FATAL report leaves main uncaught
//   noexcept  - a FATAL report hits a noexcept frame (as in a callback that cannot unwind)
//   other     - an ordinary exception that is not a FATAL report leaves main uncaught
#include "foundation/Logger.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

void fatalInsideNoexcept() noexcept
{
    Logger::instance().log(Logger::FATAL, "fatal inside a noexcept frame");
}

} // namespace

int main(int argc, char** argv)
{
    Logger::instance().consoleThreshold = 1;
    Logger::instance().fileThreshold = 3;
    std::printf("stdout before the end");

    const char* mode = argc > 1 ? argv[1] : "main";
    if (std::strcmp(mode, "noexcept") == 0)
        fatalInsideNoexcept();
    else if (std::strcmp(mode, "other") == 0)
        throw std::logic_error("not a FATAL report");
    else
        Logger::instance().log(Logger::FATAL, "helper cannot go on");
    std::printf("unreachable");
    return 0;
}
