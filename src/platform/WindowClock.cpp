// The window library's clock for WindowLayer.h: seconds from process start (reset to 0 by glfwInit),
// settable, and holdable so that a replay can step time exactly.
// Nothing here needs a display.
#include "platform/WindowLayer.h"

#include <chrono>

namespace WindowLayer {
namespace {

// The clock: seconds = base + (now - origin) while running, base while held.
using SteadyClock = std::chrono::steady_clock;
SteadyClock::time_point clockOrigin = SteadyClock::now();
double clockBase = 0.0;
bool clockHeld = false;

double secondsSinceOrigin()
{
    return std::chrono::duration<double>(SteadyClock::now() - clockOrigin).count();
}

} // namespace

double glfwGetTime()
{
    return clockHeld ? clockBase : clockBase + secondsSinceOrigin();
}

void glfwSetTime(double time)
{
    clockBase = time;
    clockOrigin = SteadyClock::now();
}

void holdClock(bool hold)
{
    if (hold == clockHeld)
        return;
    glfwSetTime(glfwGetTime());
    clockHeld = hold;
}

} // namespace WindowLayer
