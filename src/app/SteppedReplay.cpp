// SteppedReplay: the program's start-up in its order (input and sound left out: nothing listens
// or plays), the clock held from the start, and frames drawn at flight times set by hand.
#include "app/SteppedReplay.h"

#include "app/Application.h"
#include "app/ProgramStart.h"
#include "app/SceneObject_WindowReadback.h"
#include "app/StartupRegistration.h"
#include "camera/Camera.h"
#include "foundation/Logger.h"
#include "foundation/ProcessCpuTime.h"
#include "platform/WindowLayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>

namespace {

// The clock reading of flight time 0. The program's first frame comes a moment after start-up,
// when playback has taken the flight's first sample; at a clock of exactly 0 it has read none
// and would show the all-zero pose. A microsecond moves the light by 5e-8 radians.
const double flightStartClock = 1e-6;

} // namespace

SteppedReplay::SteppedReplay(const ReplaySettings& replaySettings)
    : settings(replaySettings), started(Clock::now())
{
    // The program's first steps: logger thresholds, window library.
    startLoggingAndWindowLibrary();
    // As in the program: the image files decode on a second thread while the window is made.
    startDecodingStartupTextures();
    // The clock stands still from here on and is only moved by glfwSetTime: every run sees the
    // same camera poses and light positions.
    WindowLayer::holdClock(true);
    glfwSetTime(0.0);
    // The camera opens its flight when it is first used, in the first frame.
    Camera::playbackFileName = settings.flightFile;
    Camera::playbackSamples = settings.flightSamples;

    app.reset(new Application(settings.width, settings.height));
    if (settings.previewDivisor > 1) {
        // The assembly in the first frame sizes every target from these.
        app->width = settings.width / settings.previewDivisor;
        app->height = settings.height / settings.previewDivisor;
        app->shadowMapDivisor = settings.previewDivisor;
    }
    windowOpened = Clock::now();
    windowOpenedCpu = processCpuSeconds();
    registerProgramsAndTextures();
    registered = Clock::now();
    registeredCpu = processCpuSeconds();
    // The first frame assembles the pipeline and starts the camera's playback at clock 0.
    app->renderFrame();
    glFinish();
    firstFrameDone = Clock::now();
    firstFrameDoneCpu = processCpuSeconds();
    if (settings.videoProjection)
        Camera::instance().setAspect(double(settings.width) / double(settings.height));
}

SteppedReplay::~SteppedReplay()
{
    shutDown();
}

void SteppedReplay::drawFrameAt(double time)
{
    glfwSetTime(std::max(time, flightStartClock));
    app->renderFrame();
}

const std::vector<unsigned char>& SteppedReplay::drawAndReadFrameAt(double time)
{
    if (!readback) {
        readback.reset(new SceneObject_WindowReadback(app->rootNode));
        readback->deep = settings.deepReadback;
        app->rootNode = readback.get();
    }
    readback->readNext = true;
    drawFrameAt(time);
    // The picture is drawn at the framebuffer's scale: a scaled desktop or a window the display
    // kept smaller than asked gives another size, which no caller could store as the asked one.
    if (readback->pixelsWidth != settings.width || readback->pixelsHeight != settings.height)
        Logger::instance().log(Logger::FATAL, "the window shows the picture at " +
                                                  std::to_string(readback->pixelsWidth) + "x" +
                                                  std::to_string(readback->pixelsHeight) + " pixels, not at the asked " +
                                                  std::to_string(settings.width) + "x" +
                                                  std::to_string(settings.height));
    return readback->pixels;
}

const std::vector<unsigned short>& SteppedReplay::deepPicture() const
{
    static const std::vector<unsigned short> none;
    return readback ? readback->deepPixels : none;
}

bool SteppedReplay::windowOpen() const
{
    return glfwGetWindowParam(GLFW_OPENED) != 0;
}

void SteppedReplay::shutDown()
{
    if (running)
        glfwTerminate();
    running = false;
}
