// SteppedReplay: brings Tovrin up exactly as the program does (window, programs, textures, first
// frame with the assembly), minus input and sound, on a held clock; then draws the frame of any
// later flight time. tovrin-bench and tovrin-render start and step the program only through this.
#pragma once

#include "foundation/FlightFile.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class Application;
class SceneObject_WindowReadback;

// What differs from the program's own start: window size, flight, projection.
struct ReplaySettings {
    int width = 1024;                      // window, and so every render target derived from it
    int height = 768;
    std::string flightFile = "camera.txt"; // the flight the camera replays
    // The flight's samples, read once by the tool (Camera::playbackSamples); when set, the camera
    // replays these and does not open flightFile.
    std::shared_ptr<const std::vector<FlightSample>> flightSamples;
    bool videoProjection = false;          // aspect width / height instead of the program's 1.33
    // The studio's preview: the window keeps width x height, the pipeline draws at 1/previewDivisor
    // of it (render targets and, being fixed otherwise, the shadow map) and the final pass scales
    // it up into the window. 1 (the default) is the program's own frame.
    int previewDivisor = 1;
    // drawAndReadFrameAt also keeps the picture at 16 bits a channel (deepPicture).
    bool deepReadback = false;
};

class SteppedReplay {
public:
    typedef std::chrono::steady_clock Clock;

    // Starts everything and draws the first frame (assembly) at clock 0. A failure on the way
    // is a FATAL report, as in the program.
    explicit SteppedReplay(const ReplaySettings& settings);
    // Shuts the window library down if shutDown has not.
    ~SteppedReplay();

    // Draws and presents the frame of flight time `time` (seconds, not before an earlier call's:
    // playback reads its flight forwards only).
    void drawFrameAt(double time);
    // The same, and returns the finished picture: RGB, top row first, width x height. A window
    // whose picture has another size (a scaled desktop, a display smaller than the window) is a
    // FATAL report naming both sizes.
    const std::vector<unsigned char>& drawAndReadFrameAt(double time);
    // The last picture drawAndReadFrameAt read, at 16 bits a channel (with deepReadback; else empty).
    const std::vector<unsigned short>& deepPicture() const;
    // False once the window is closed (by the user or the window system).
    bool windowOpen() const;
    // Terminates the window library (once). The scene nodes stay until the static objects go at
    // exit, as in the program.
    void shutDown();

    Application& application() { return *app; }
    const ReplaySettings settings;  // as started
    Clock::time_point started;         // construction began
    Clock::time_point windowOpened;    // window and context ready
    Clock::time_point registered;      // programs and textures registered
    Clock::time_point firstFrameDone;  // the first frame finished (glFinish)
    // The process's CPU seconds (all threads) at the same three moments.
    double windowOpenedCpu = 0.0, registeredCpu = 0.0, firstFrameDoneCpu = 0.0;

private:
    std::unique_ptr<Application> app;
    std::unique_ptr<SceneObject_WindowReadback> readback; // put above the root on the first read
    bool running = true;  // the window library is up
};
