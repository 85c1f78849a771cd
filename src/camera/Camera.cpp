// Camera: updated once per frame before the scene traversal. In record mode it flies by the
// summed key input and appends every frame's pose to camera_recorded.txt; in playback mode it
// takes the pose from the time-stamped samples of camera.txt. It also lends itself to the light.
#include "camera/Camera.h"

#include "platform/WindowLayer.h" // the window library's clock: glfwGetTime

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

const char* const recordFileName = "camera_recorded.txt";

// Pi as the camera's angle conversions use it: degrees / 180 * pi.
const double pi = 3.14159265;

// Viewer projection: 45 degrees, aspect 1.33 (not 4/3), near plane 0.1 in single precision.
const double viewerFieldOfView = 45.0;
const double viewerAspect = 1.33;
const double viewerNear = 0.1f;
const double viewerFar = 100.0;

// Start pose.
const Vector3 startPosition(0.0f, 5.0f, 10.0f);
const double startYaw = 180.0;
const double startPitch = 0.0;

// Record-mode motion: the summed input times this, per frame, and the box the eye stays in.
const float stepFactor = 2.7f;
const float maxHorizontal = 50.0f;
const float minHeight = 1.0f;
const float maxHeight = 30.0f;

// Mouse-look limit for the pitch.
const double pitchLimit = 89.5;

// The light's view for the shadow pass: it looks at the middle of the terrain.
const Vector3 lightTarget(12.5f, 0.0f, 12.5f);
const double lightFieldOfView = 16.0;
const double lightAspect = 2.0;
const double lightNear = 40.0;
const double lightFar = 100.0;

// The light circles (12.5, 12.5) at radius 60 with this angular speed (radians per second).
const double lightAngularSpeed = 0.045;
const double lightOrbitRadius = 60.0;
const double lightOrbitCentre = 12.5;
const double lightHeight = 30.0;
const double lightMinSine = 0.05;

const Vector3 worldUp(0.0f, 1.0f, 0.0f);

// The last sample read in playback; it outlives mode changes, as the pose to fall back on.
double heldX = 0.0;
double heldY = 0.0;
double heldZ = 0.0;
double heldYaw = 0.0;
double heldPitch = 0.0;

// The one light's position, recomputed on every request.
Vector3 lightPosition;

double radians(double degrees) { return degrees / 180.0 * pi; }

// The direction the eye looks in (not normalised): yaw turns about y from +z, pitch tilts it up.
Vector3 viewDirection(double yaw, double pitch)
{
    return Vector3(static_cast<float>(std::sin(radians(yaw))), static_cast<float>(std::tan(radians(pitch))),
                   static_cast<float>(std::cos(radians(yaw))));
}

} // namespace

std::string Camera::playbackFileName = "camera.txt";
std::shared_ptr<const std::vector<FlightSample>> Camera::playbackSamples;

Camera::Camera()
    : mode(playbackMode)
    , startTime(0.0)
    , nextSampleTime(0.0)
    , projection(perspective(viewerFieldOfView, viewerAspect, viewerNear, viewerFar))
    , position(startPosition)
    , strafeSpeed(0.0f)
    , verticalSpeed(0.0f)
    , forwardSpeed(0.0f)
    , yaw(startYaw)
    , pitch(startPitch)
{
    openPlayback();
    startTime = glfwGetTime();
}

Camera& Camera::instance()
{
    static Camera camera;
    return camera;
}

void Camera::setMode(int32_t newMode)
{
    if (recordStream.is_open())
        recordStream.close();
    if (playbackStream.is_open())
        playbackStream.close();

    if (newMode == recordMode)
        recordStream.open(recordFileName, std::ios::out | std::ios::trunc);
    else if (newMode == playbackMode)
        openPlayback();

    nextSampleTime = 0.0;
    mode = newMode;
    startTime = glfwGetTime();
}

void Camera::openPlayback()
{
    nextSampleIndex = 0;
    if (playbackSamples)
        return;
    // Only a regular file is a flight: opening a FIFO would wait for a writer (no frame, no Esc),
    // and a directory or device holds no samples. Anything else stays unopened, read as a missing file.
    std::error_code error;
    if (std::filesystem::is_regular_file(playbackFileName, error))
        playbackStream.open(playbackFileName);
}

void Camera::update()
{
    if (mode == recordMode) {
        Vector3 sideways;
        if (strafeSpeed != 0.0f) {
            const double a = radians(yaw + 90.0);
            sideways = normalize(Vector3(static_cast<float>(std::sin(a)), 0.0f,
                                         static_cast<float>(std::cos(a)))) * strafeSpeed;
        }
        if (verticalSpeed != 0.0f)
            sideways.y = verticalSpeed;

        Vector3 forward;
        // Forward motion follows the pitch: looking up while moving forward climbs.
        if (forwardSpeed != 0.0f)
            forward = normalize(viewDirection(yaw, pitch)) * forwardSpeed;

        position += (sideways + forward) * stepFactor;

        position.x = std::clamp(position.x, -maxHorizontal, maxHorizontal);
        position.y = std::clamp(position.y, minHeight, maxHeight);
        position.z = std::clamp(position.z, -maxHorizontal, maxHorizontal);

        // One line per frame, %g numbers, flushed so a killed run keeps its flight.
        recordStream << recordedFlightLine(glfwGetTime() - startTime, static_cast<double>(position.x),
                                           static_cast<double>(position.y), static_cast<double>(position.z), yaw,
                                           pitch)
                     << std::flush;
    } else if (mode == playbackMode) {
        // Consume every sample due by now and the first one beyond; show the last one read.
        for (;;) {
            const double elapsed = glfwGetTime() - startTime;
            if (elapsed <= nextSampleTime)
                break;
            double time, x, y, z, sampleYaw, samplePitch;
            if (playbackSamples) {
                if (nextSampleIndex >= playbackSamples->size())
                    break;
                const FlightSample& sample = (*playbackSamples)[nextSampleIndex++];
                time = sample.time;
                x = sample.x;
                y = sample.y;
                z = sample.z;
                sampleYaw = sample.yaw;
                samplePitch = sample.pitch;
            } else {
                if (!playbackStream.good())
                    break;
                playbackStream >> time >> x >> y >> z >> sampleYaw >> samplePitch;
                // A sample cut short by the end of the file or by a non-number is not taken.
                if (playbackStream.fail())
                    break;
            }
            nextSampleTime = time;
            heldX = x;
            heldY = y;
            heldZ = z;
            heldYaw = sampleYaw;
            heldPitch = samplePitch;
        }
        position = Vector3(static_cast<float>(heldX), static_cast<float>(heldY), static_cast<float>(heldZ));
        yaw = heldYaw;
        pitch = heldPitch;
    }

    previousView = view;
    view = lookAt(position, position + viewDirection(yaw, pitch), worldUp);
}

void Camera::addMovement(float strafe, float vertical, float forward)
{
    strafeSpeed += strafe;
    verticalSpeed += vertical;
    forwardSpeed += forward;
}

void Camera::addYaw(float degrees)
{
    yaw += degrees;
    if (yaw >= 360.0)
        yaw -= 360.0;
    if (yaw < 0.0)
        yaw += 360.0;
}

void Camera::addPitch(float degrees)
{
    pitch += degrees;
    if (pitch > pitchLimit)
        pitch = pitchLimit;
    if (pitch < -pitchLimit)
        pitch = -pitchLimit;
}

void Camera::beginLightView()
{
    const Vector3 light = animatedLightPosition();
    savedView = view;
    savedProjection = projection;
    view = lookAt(light, lightTarget, worldUp);
    projection = Matrix4(perspective(lightFieldOfView, lightAspect, lightNear, lightFar));
    lightViewProjection = projection * view;
}

void Camera::endLightView()
{
    // lightViewProjection stays: nodes drawn later in the frame still sample the shadow map with it.
    view = savedView;
    projection = savedProjection;
}

void Camera::setAspect(double aspect)
{
    projection = Matrix4(perspective(viewerFieldOfView, aspect, viewerNear, viewerFar));
}

Vector3 animatedLightPosition()
{
    const double angle = lightAngularSpeed * glfwGetTime();
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    lightPosition = Vector3(static_cast<float>(lightOrbitRadius * s + lightOrbitCentre),
                            static_cast<float>(lightHeight * std::max(s, lightMinSine)),
                            static_cast<float>(lightOrbitRadius * c + lightOrbitCentre));
    return lightPosition;
}
