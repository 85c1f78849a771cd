// Studio: the loop. Playing, every turn draws the frame of the wall clock's flight time (a slow
// frame skips time, never slows it); paused, a turn draws only after a change, so the picture
// stands still. The pipeline's clock is held and set to the flight time before each frame, which
// puts the camera and the light exactly where tovrin-render puts them for that time.
#include "Studio.h"

#include "KeyAppend.h"

#include "app/Application.h"
#include "app/PreviewReduction.h"
#include "camera/Camera.h"
#include "platform/WindowLayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <thread>

Studio* Studio::running = nullptr;

namespace {

// The playback's first readable moment, as in SteppedReplay: at 0 no sample has been read.
const double flightStartClock = 1e-6;
// Without a flight the timeline still runs, so keys written in free flight get their times.
const double freeTimelineLength = 600.0;
// How often the title's frame rate is measured.
const double titleSeconds = 0.5;

} // namespace

Studio::Studio(const StudioOptions& studioOptions, const StudioFlight& studioFlight, Clock::time_point processStart)
    : options(studioOptions), flight(studioFlight),
      clock(flight.samples.empty() ? freeTimelineLength : flight.length()), started(processStart)
{
    running = this;
    keyFilePath = options.keyFile.empty() ? "keys.txt" : options.keyFile;
    ReplaySettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.flightFile = options.flightFile;  // only for the first frame; the studio poses the camera itself
    settings.videoProjection = true;           // tovrin-render's projection: its frames and ours agree
    settings.previewDivisor = options.preview;
    replay.reset(new SteppedReplay(settings));
    // A smaller preview also draws less geometry; at 1 the frame is tovrin-render's own.
    if (options.preview > 1)
        drawPlantsInTheViewOnly(replay->application());
    // From here the camera neither replays nor records: the studio sets its pose every frame.
    Camera::instance().setMode(-1);
    freeFlying = flight.samples.empty();

    panels.reset(new StudioPanels());
    Application& app = replay->application();
    view.reset(new SceneObject_StudioView(app.rootNode, panels.get()));
    app.rootNode = view.get();

    shaders.reset(new ShaderReload(options.shaderFolder));
    std::string error;
    // A run folder's shaders are already in use; another folder's replace them at once.
    if (options.shaderFolder != "shaders" && options.shaderFolder != "./shaders")
        reportErrors(shaders->rebuildAll());
    for (const std::string& folder : {options.shaderFolder, options.shaderFolder + "/include"})
        if (!watch.watch(folder, error) && folder == options.shaderFolder)
            notice(error);
    if (!options.keyFile.empty()) {
        const size_t slash = options.keyFile.rfind('/');
        if (!watch.watch(slash == std::string::npos ? "." : options.keyFile.substr(0, slash), error))
            notice(error);
    }

    clock.seek(options.start);
    clock.paused = options.paused;
    WindowLayer::glfwSetKeyCallback(onKey);
    WindowLayer::glfwSetMouseButtonCallback(onMouseButton);
    WindowLayer::glfwSetMousePosCallback(onMousePos);
    titleTime = Clock::now();
}

Studio::~Studio()
{
    // The panels' GL objects go while the context is there.
    panels.reset();
    running = nullptr;
}

void Studio::notice(const std::string& line, bool screen)
{
    std::fprintf(stderr, "tovrin-studio: %s\n", line.c_str());
    std::fflush(stderr);
    if (screen)
        view->panelState.notice = line;
}

void Studio::reportErrors(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void Studio::onKey(int key, int action)
{
    if (running != nullptr)
        running->key(key, action == GLFW_PRESS);
}

void Studio::onMouseButton(int, int action)
{
    if (running == nullptr)
        return;
    Studio& s = *running;
    s.buttonDown = action == GLFW_PRESS;
    int width = 0, height = 0;
    WindowLayer::getWindowSize(&width, &height);
    s.scrubbing = s.buttonDown && StudioPanels::onTimeline(s.mouseY, height);
    if (s.scrubbing)
        s.clock.seek(StudioPanels::timeAt(s.mouseX, width, s.clock.length));
    s.dirty = true;
}

void Studio::onMousePos(int x, int y)
{
    if (running == nullptr)
        return;
    Studio& s = *running;
    const int dx = x - s.mouseX, dy = y - s.mouseY;
    s.mouseX = x;
    s.mouseY = y;
    if (s.scrubbing) {
        int width = 0, height = 0;
        WindowLayer::getWindowSize(&width, &height);
        s.clock.seek(StudioPanels::timeAt(x, width, s.clock.length));
        s.dirty = true;
    } else if (s.buttonDown && s.freeFlying) {
        FreeFlight::look(Camera::instance(), dx, dy);
        s.dirty = true;
    }
}

void Studio::key(int code, bool down)
{
    if (code == GLFW_KEY_LSHIFT || code == GLFW_KEY_RSHIFT)
        shift = down;
    if (code == GLFW_KEY_LCTRL || code == GLFW_KEY_RCTRL)
        ctrl = down;
    if (freeFlying && freeFlight.key(code, down)) {
        dirty = true;
        return;
    }
    if (!down)
        return;
    dirty = true;
    const size_t passes = passTargets.size();
    switch (code) {
    case GLFW_KEY_ESC: quitRequested = true; break;
    case ' ': clock.togglePause(); break;
    case GLFW_KEY_LEFT:
        if (ctrl)
            clock.seek(flight.keyBefore(clock.time));
        else
            clock.step(shift ? -0.1 : -1.0);
        break;
    case GLFW_KEY_RIGHT:
        if (ctrl)
            clock.seek(flight.keyAfter(clock.time));
        else
            clock.step(shift ? 0.1 : 1.0);
        break;
    case WindowLayer::KeyHome: clock.seek(0.0); break;
    case WindowLayer::KeyEnd: clock.seek(clock.length); break;
    case '[': clock.slower(); break;
    case ']': clock.faster(); break;
    case WindowLayer::KeyTab:
        view->shownPass = (view->shownPass + (shift ? passes - 1 : 1)) % passes;
        break;
    case 'F':
        // Free flight starts from the pose on screen; without a flight there is nothing to go back to.
        if (!flight.samples.empty())
            freeFlying = !freeFlying;
        break;
    case 'H': view->panelsShown = !view->panelsShown; break;
    case 'K': writeKey(); break;
    default:
        if (code >= '0' && code <= '9' && size_t(code - '0') < passes)
            view->shownPass = size_t(code - '0');
        break;
    }
}

void Studio::writeKey()
{
    const Camera& camera = Camera::instance();
    const double time = clock.time;
    const std::string line = keyLine(time, camera.position.x, camera.position.y, camera.position.z, camera.yaw,
                                     camera.pitch);
    std::string error;
    if (appendKey(keyFilePath, time, line, error))
        notice("wrote the key \"" + line + "\" to " + keyFilePath);
    else
        notice(error);
}

void Studio::followFiles()
{
    const std::set<std::string> saved = watch.saved();
    if (saved.empty())
        return;
    int rebuilt = 0;
    const Clock::time_point seen = Clock::now();
    const std::vector<std::string> errors = shaders->rebuildFor(saved, rebuilt);
    if (rebuilt > 0) {
        reportErrors(errors);
        if (errors.empty()) {
            // Told once the frame that shows them is out, with the building's share of the wait.
            rebuildSeen = seen;
            rebuildMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - seen).count();
            rebuiltPrograms = rebuilt;
        }
        dirty = true;
    }
    if (!options.keyFile.empty() && saved.count(options.keyFile) + saved.count("./" + options.keyFile) != 0) {
        StudioFlight edited;
        std::string error;
        if (loadKeyFile(options.keyFile, "textures/level1.png", edited, error)) {
            flight = edited;
            clock.setLength(flight.length());
            keyFileErrors.clear();
        } else {
            // The last good flight plays on; the fault stays on screen until the file is mended.
            keyFileErrors = {error};
            reportErrors(keyFileErrors);
        }
        dirty = true;
    }
}

void Studio::drawFrame(double wallSeconds)
{
    Camera& camera = Camera::instance();
    const double time = std::max(clock.time, flightStartClock);
    if (freeFlying) {
        freeFlight.move(camera, wallSeconds);
    } else {
        FlightSample pose{};
        if (flight.poseAt(time, pose)) {
            camera.position = Vector3(pose.x, pose.y, pose.z);
            camera.yaw = pose.yaw;
            camera.pitch = pose.pitch;
        }
    }
    PanelState& state = view->panelState;
    state.time = clock.time;
    state.length = clock.length;
    state.speed = clock.speed;
    state.paused = clock.paused;
    state.freeFlight = freeFlying;
    state.keyTimes = flight.keyTimes;
    state.passLabel = view->shownPass == 0 ? "" : passTargets[view->shownPass].label;
    state.errors = shaders->currentErrors();
    state.errors.insert(state.errors.end(), keyFileErrors.begin(), keyFileErrors.end());

    // The light follows the clock: it stands where it stands at this flight time.
    glfwSetTime(time);
    // The program's own title would replace ours at every tenth of a second of clock time.
    lastTitleTime = 1e300;
    replay->application().renderFrame();
    ++framesSinceTitle;
    if (rebuiltPrograms > 0) {
        glFinish();
        char line[160];
        std::snprintf(line, sizeof line, "rebuilt %d program%s in %.0f ms, on screen %.0f ms after the save was seen",
                      rebuiltPrograms, rebuiltPrograms == 1 ? "" : "s", rebuildMilliseconds,
                      std::chrono::duration<double, std::milli>(Clock::now() - rebuildSeen).count());
        notice(line);
        rebuiltPrograms = 0;
    }
}

void Studio::updateTitle(Clock::time_point now)
{
    const double elapsed = std::chrono::duration<double>(now - titleTime).count();
    static double fps = 0.0;
    if (elapsed >= titleSeconds) {
        fps = framesSinceTitle / elapsed;
        framesSinceTitle = 0;
        titleTime = now;
    }
    char title[200];
    std::snprintf(title, sizeof title, "tovrin-studio - %.2f / %.2f s%s - %s - %.1f fps%s", clock.time, clock.length,
                  clock.paused ? " paused" : "", passTargets[view->shownPass].id, fps,
                  view->panelsShown ? "" : " (panels hidden)");
    if (title != shownTitle) {
        shownTitle = title;
        glfwSetWindowTitle(title);
    }
}

int Studio::run()
{
    Clock::time_point last = Clock::now();
    {
        char line[160];
        std::snprintf(line, sizeof line, "first frame %.2f s after start (window %.2f s, programs and textures %.2f s)",
                      std::chrono::duration<double>(replay->firstFrameDone - started).count(),
                      std::chrono::duration<double>(replay->windowOpened - started).count(),
                      std::chrono::duration<double>(replay->registered - replay->windowOpened).count());
        notice(line, false);
    }
    while (!quitRequested && replay->windowOpen()) {
        const Clock::time_point now = Clock::now();
        const double wallSeconds = std::chrono::duration<double>(now - last).count();
        last = now;
        followFiles();
        clock.advance(wallSeconds);
        if (!clock.paused || dirty || (freeFlying && freeFlight.moving())) {
            dirty = false;
            if (!clock.paused) {
                ++playedFrames;
                playedSeconds += wallSeconds;
            }
            drawFrame(wallSeconds);
        } else {
            // Nothing changes on screen: wait for input without drawing.
            glfwPollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A change that came in with the last swap's events is not on screen yet: the title
        // follows once its frame is drawn, so a title always describes the picture shown.
        if (!dirty)
            updateTitle(Clock::now());
    }
    if (playedFrames > 1) {
        char line[120];
        std::snprintf(line, sizeof line, "played %ld frames in %.1f s: %.2f frames a second", playedFrames,
                      playedSeconds, playedFrames / playedSeconds);
        notice(line, false);
    }
    return 0;
}
