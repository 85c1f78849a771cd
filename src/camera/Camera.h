// Camera: the one viewer. Updated once per frame before the scene is traversed, it either flies
// freely and records its pose to camera_recorded.txt (mode 0) or replays camera.txt (mode 1);
// the light-view node borrows it to draw the shadow pass from the animated light.
#pragma once

#include "foundation/FlightFile.h"
#include "foundation/Matrix4.h"
#include "foundation/Vector3.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class Camera {
public:
    // Values of `mode`: fly freely and record to camera_recorded.txt, or replay camera.txt.
    static constexpr int32_t recordMode = 0;
    static constexpr int32_t playbackMode = 1;

    // The one Camera; the first call builds the start pose and begins playback of camera.txt.
    static Camera& instance();

    // Once per frame: moves (record) or replays (playback), then rebuilds the view matrix.
    void update();
    // recordMode starts a new camera_recorded.txt, playbackMode replays camera.txt from its start;
    // any other value opens nothing. Restarts the mode's clock.
    void setMode(int32_t newMode);
    // Adds to the strafe, vertical and forward accumulators (keys add on press, subtract on release).
    void addMovement(float strafe, float vertical, float forward);
    // Turns the heading by degrees, wrapped once into [0, 360).
    void addYaw(float degrees);
    // Tilts by degrees, clamped to [-89.5, 89.5].
    void addPitch(float degrees);
    // Saves view and projection and replaces them by the light's; sets lightViewProjection.
    void beginLightView();
    // Puts back the view and projection saved by beginLightView.
    void endLightView();
    // Rebuilds the viewer projection for another width / height (the video renderer's frame
    // sizes); the program keeps the 1.33 it is built with.
    void setAspect(double aspect);

    // The flight replayed in playback mode: camera.txt, unless a tool (the video renderer) names
    // another before the camera is first used.
    static std::string playbackFileName;
    // The flight replayed in playback mode instead of reading playbackFileName: samples a tool has
    // read once and checked (foundation/FlightFile), so that a file rewritten while a long video
    // renders changes nothing. Set before the camera is first used; null (the program) reads the
    // file. Playback takes them as it takes the file's: every sample due by now and the first one
    // beyond, showing the last one taken, and holding the last at the end.
    static std::shared_ptr<const std::vector<FlightSample>> playbackSamples;

    int32_t mode;                // recordMode or playbackMode
    double startTime;            // clock time when the current mode began
    double nextSampleTime;       // time stamp of the last sample read in playback; 0 after a mode change
    Matrix4 projection;          // "Camera_ProjectionMatrix"
    Matrix4 view;                // "Camera_TransformMatrix"
    Matrix4 savedView;           // the viewer's view while the light view is active
    Matrix4 savedProjection;     // the viewer's projection while the light view is active
    Matrix4 lightViewProjection; // the light's projection * view, "Camera_TempTransformMatrix"
    Matrix4 previousView;        // last frame's view, "Camera_TransformMatrix_LastFrame"
    Vector3 position;            // eye position in world units
    float strafeSpeed;           // summed sideways input
    float verticalSpeed;         // summed up/down input
    float forwardSpeed;          // summed forward input
    double yaw;                  // heading in degrees; 0 looks along +z, 90 along +x
    double pitch;                // elevation in degrees; positive looks up

private:
    Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    // Opens playbackFileName for replay if it is a regular file; leaves the stream closed otherwise.
    void openPlayback();

    std::ofstream recordStream;  // camera_recorded.txt while recording
    std::ifstream playbackStream; // playbackFileName while replaying
    size_t nextSampleIndex = 0;   // with playbackSamples: the next one to take
};

// Position of the one light at the current clock time: circles (12.5, 12.5) at radius 60.
Vector3 animatedLightPosition();
