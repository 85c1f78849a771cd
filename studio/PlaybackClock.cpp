// PlaybackClock: flight time from wall time, and the moves the keys and the timeline make.
#include "PlaybackClock.h"

#include <algorithm>

namespace {
const double slowest = 1.0 / 16.0;
const double fastest = 16.0;
}

PlaybackClock::PlaybackClock(double flightLength) : length(std::max(flightLength, 0.0)) {}

void PlaybackClock::advance(double wallSeconds)
{
    if (paused)
        return;
    time = std::min(time + wallSeconds * speed, length);
    // The end holds the last picture still, as a pause does.
    if (time >= length)
        paused = true;
}

void PlaybackClock::seek(double to)
{
    time = std::clamp(to, 0.0, length);
}

void PlaybackClock::step(double seconds)
{
    seek(time + seconds);
}

void PlaybackClock::slower()
{
    speed = std::max(speed / 2.0, slowest);
}

void PlaybackClock::faster()
{
    speed = std::min(speed * 2.0, fastest);
}

void PlaybackClock::togglePause()
{
    if (paused && time >= length)
        time = 0.0;
    paused = !paused;
}

void PlaybackClock::setLength(double flightLength)
{
    length = std::max(flightLength, 0.0);
    time = std::min(time, length);
}
