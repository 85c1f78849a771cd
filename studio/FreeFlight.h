// FreeFlight: the studio's own flying: W A S D and E / Q move the eye by wall time (metres a
// second, whatever the frame rate), the mouse looks around while a button is held.
#pragma once

class Camera;

class FreeFlight {
public:
    // Metres per second, and degrees per pixel of mouse travel.
    static constexpr double speed = 3.0;
    static constexpr double degreesPerPixel = 0.25;

    // A movement key pressed or released (2.7 key codes); false for keys it does not use.
    bool key(int key, bool down);
    // True while some movement key is held.
    bool moving() const;
    // Moves the camera's eye by `seconds` of held keys along its view.
    void move(Camera& camera, double seconds) const;
    // Turns the camera by a mouse travel of (dx, dy) pixels.
    static void look(Camera& camera, int dx, int dy);

private:
    int forward = 0, sideways = 0, upwards = 0;  // -1, 0, 1 each
    bool w = false, s = false, a = false, d = false, e = false, q = false;
};
