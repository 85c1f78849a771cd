// PlaybackClock: the studio's flight time. Playing, it follows the wall clock times the speed, so
// a slow frame skips flight time instead of slowing it; paused, it stands until moved by hand.
#pragma once

class PlaybackClock {
public:
    // A clock over a flight of `length` seconds, at time 0, playing at speed 1.
    explicit PlaybackClock(double length);

    // Moves the time on by `wallSeconds` of wall time while playing; at the end it stops there.
    void advance(double wallSeconds);
    // Jumps to `time`, kept within the flight.
    void seek(double time);
    // Moves by `seconds` (negative goes back), kept within the flight.
    void step(double seconds);
    // Halves or doubles the speed, between 1/16 and 16.
    void slower();
    void faster();
    // Space: pauses, or plays on (from the start when it stands at the end).
    void togglePause();
    // A new flight length (an edited key file); the time stays where it can.
    void setLength(double length);

    double time = 0.0;
    double speed = 1.0;
    bool paused = false;
    double length;
};
