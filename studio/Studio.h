// Studio: one run of tovrin-studio: the pipeline started through SteppedReplay on a held clock,
// the flight time from the wall clock, the keys and the mouse, the files that follow their edits,
// and the title (flight time, target shown, frames per second).
#pragma once

#include "FileWatch.h"
#include "FreeFlight.h"
#include "PlaybackClock.h"
#include "SceneObject_StudioView.h"
#include "ShaderReload.h"
#include "StudioFlight.h"
#include "StudioOptions.h"
#include "StudioPanels.h"

#include "app/SteppedReplay.h"

#include <chrono>
#include <memory>
#include <string>

class Studio {
public:
    // Starts the pipeline with the loaded flight (empty: free flight only). FATAL on a start-up fault.
    // `started`: when the process began, for the start-up time it reports.
    Studio(const StudioOptions& options, const StudioFlight& flight, std::chrono::steady_clock::time_point started);
    ~Studio();

    // Runs until Esc or the window closes; returns the exit status.
    int run();

private:
    typedef std::chrono::steady_clock Clock;

    // Input from the window layer (one studio a process).
    static void onKey(int key, int action);
    static void onMouseButton(int button, int action);
    static void onMousePos(int x, int y);
    void key(int key, bool down);
    // Files saved since the last frame: shaders rebuilt, the key file read again.
    void followFiles();
    // Draws the frame of the current flight time (or the free-flight pose).
    void drawFrame(double wallSeconds);
    // The window title: time, target shown, frames per second.
    void updateTitle(Clock::time_point now);
    // K: the current pose as a key of the key file.
    void writeKey();
    // A message on standard error and, unless `screen` is false, as the panels' notice.
    void notice(const std::string& line, bool screen = true);
    void reportErrors(const std::vector<std::string>& lines);

    StudioOptions options;
    StudioFlight flight;
    PlaybackClock clock;
    std::unique_ptr<SteppedReplay> replay;
    std::unique_ptr<StudioPanels> panels;
    std::unique_ptr<SceneObject_StudioView> view;
    std::unique_ptr<ShaderReload> shaders;
    FileWatch watch;
    FreeFlight freeFlight;
    bool freeFlying = false;
    bool dirty = true;          // something changed: draw even while paused
    bool shift = false, ctrl = false;
    bool buttonDown = false, scrubbing = false;
    int mouseX = 0, mouseY = 0;
    std::vector<std::string> keyFileErrors;
    std::string keyFilePath;    // where K writes: --keys, else keys.txt
    Clock::time_point started;
    Clock::time_point rebuildSeen;  // when saved shaders were noticed, until their frame is out
    int rebuiltPrograms = 0;        // programs rebuilt then (0: none pending)
    double rebuildMilliseconds = 0; // how long reading and building them took
    int framesSinceTitle = 0;
    long playedFrames = 0;          // frames drawn while playing, and the wall time they took
    double playedSeconds = 0.0;
    Clock::time_point titleTime;
    std::string shownTitle;
    static Studio* running;
};
