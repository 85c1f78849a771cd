// tovrin-render: renders a flight to a video file. Checks every input first, starts Tovrin
// exactly as the program does (SteppedReplay) on a private Xvfb when there is no display, then
// draws frame k at flight time from + k / fps on the held clock and encodes what the window shows.
#include "PartialFile.h"
#include "PrivateDisplay.h"
#include "RenderOptions.h"
#include "RenderProgress.h"
#include "Soundtrack.h"
#include "StopRequest.h"
#include "VideoFile.h"

#include "app/SteppedReplay.h"
#include "app/WindowImage.h"
#include "foundation/Logger.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The ambience, as the program plays it (relative to the run directory).
const char* const soundtrackFile = "sounds/jungleNoise.mp3";

// Exit status of bad input found before rendering, and of a render that failed.
const int badInput = 2;
const int renderFailed = 1;

// One line on standard error, prefixed with the program's name.
void say(const std::string& line)
{
    std::fprintf(stderr, "tovrin-render: %s\n", line.c_str());
}

// Sample frames of the soundtrack from the start of the video up to the start of video frame k.
long long audioFramesBefore(long long k, int rate, int fps)
{
    return k * rate / fps;
}

// Name of a frame's PNG in the frames folder.
std::string framePath(const std::string& directory, long long frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06lld.png", frame);
    return directory + name;
}

// The render itself, once every input has been checked; returns the exit status.
int render(const RenderOptions& options, PartialFile* video, Soundtrack* soundtrack)
{
    ReplaySettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.flightFile = options.flightFile;
    settings.videoProjection = true;
    SteppedReplay replay(settings);

    VideoFile file;
    std::string error;
    if (video != nullptr &&
        !file.open(video->temporaryPath, options.width, options.height, options.fps,
                   soundtrack != nullptr ? soundtrack->rate() : 0, soundtrack != nullptr ? soundtrack->channels() : 0,
                   error)) {
        say(error);
        return renderFailed;
    }

    const long long total = videoFrameCount(options);
    RenderProgress progress(total, isatty(STDERR_FILENO) != 0);
    WorkTime drawing;
    WorkTime encoding;
    long long done = 0;
    for (; done < total && stopSignal() == 0; ++done) {
        if (!replay.windowOpen()) {
            say("the window was closed after " + std::to_string(done) + " frames");
            return renderFailed;
        }
        drawing.begin();
        const std::vector<unsigned char>& pixels = replay.drawAndReadFrameAt(options.from + double(done) / options.fps);
        drawing.end();
        if (!options.framesDirectory.empty() &&
            !writeRgbPng(framePath(options.framesDirectory, done), options.width, options.height, pixels)) {
            say("cannot write " + framePath(options.framesDirectory, done));
            return renderFailed;
        }
        if (video != nullptr) {
            encoding.begin();
            bool encoded = file.addFrame(pixels.data(), error);
            if (encoded && soundtrack != nullptr) {
                const long long frames = audioFramesBefore(done + 1, soundtrack->rate(), options.fps) -
                                         audioFramesBefore(done, soundtrack->rate(), options.fps);
                encoded = file.addAudio(soundtrack->next(long(frames)).data(), int(frames), error);
            }
            encoding.end();
            if (!encoded) {
                say(error);
                return renderFailed;
            }
        }
        progress.frameDone(done + 1);
    }
    progress.finish();

    if (stopSignal() != 0) {
        const std::string signal = stopSignal() == SIGINT ? "Ctrl-C (SIGINT)" : "SIGTERM";
        say("stopped by " + signal + " after " + std::to_string(done) + " of " + std::to_string(total) +
            " frames" + (video != nullptr ? "; removed the unfinished " + video->temporaryPath +
                                                ", " + video->target + " was not written"
                                          : ""));
        return 128 + stopSignal();
    }
    if (video != nullptr) {
        encoding.begin();
        const bool finished = file.finish(error) && video->keep(error);
        encoding.end();
        if (!finished) {
            say(error);
            return renderFailed;
        }
    }

    // Where the time went, per frame: wall time, and CPU time (steadier on a shared machine).
    char summary[320];
    std::snprintf(summary, sizeof summary,
                  "%lld frames of %dx%d in %.1f s, per frame: drawing %.2f s (CPU %.2f s), encoding %.3f s "
                  "(CPU %.3f s), encoding %.1f %% of drawing",
                  total, options.width, options.height, progress.elapsedSeconds(), drawing.wallSeconds / total,
                  drawing.cpuSeconds / total, encoding.wallSeconds / total, encoding.cpuSeconds / total,
                  drawing.wallSeconds > 0.0 ? 100.0 * encoding.wallSeconds / drawing.wallSeconds : 0.0);
    say(summary);
    if (video != nullptr)
        say("wrote " + video->target + (soundtrack != nullptr ? " (H.264 and AAC)" : " (H.264, no sound)"));
    if (!options.framesDirectory.empty())
        say("wrote " + std::to_string(total) + (total == 1 ? " frame" : " frames") + " into " + options.framesDirectory);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    // render.sh runs this in the run directory, where log.txt is the program's own.
    Logger::fileName = "render_log.txt";
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, error)) {
        say(error);
        return badInput;
    }
    // Help needs nothing: no flight, no run directory.
    if (options.help) {
        std::printf("%s", renderUsage());
        return EXIT_SUCCESS;
    }
    std::string notice;
    const bool flightChecked = checkFlight(options, error, notice);
    if (!notice.empty())
        say(notice);
    if (!flightChecked) {
        say(error);
        return badInput;
    }
    std::unique_ptr<Soundtrack> soundtrack;
    if (options.audio && !options.outputFile.empty()) {
        soundtrack.reset(new Soundtrack());
        if (!soundtrack->open(soundtrackFile, options.from, error)) {
            say(error + " (--no-audio renders without sound)");
            return badInput;
        }
    }
    if (!options.framesDirectory.empty() && !prepareFramesDirectory(options.framesDirectory, error)) {
        say(error);
        return badInput;
    }
    // From here on an unfinished video exists under its temporary name; every way out removes it.
    std::unique_ptr<PartialFile> video;
    if (!options.outputFile.empty()) {
        video.reset(new PartialFile());
        if (!video->create(options.outputFile, error)) {
            say(error);
            return badInput;
        }
    }
    catchStopSignals();

    PrivateDisplay display;
    const char* currentDisplay = std::getenv("DISPLAY");
    if ((currentDisplay == nullptr || *currentDisplay == '\0') && !display.start(options.width, options.height, error)) {
        say(error);
        return renderFailed;
    }

    int status = renderFailed;
    try {
        status = render(options, video.get(), soundtrack.get());
    } catch (std::runtime_error* fatal) {
        // A FATAL report during start-up (a missing shader, no GL 3.3): its line is already out.
        delete fatal;
    }
    if (status != EXIT_SUCCESS && video)
        video->remove();
    // The private display stops here; the scene nodes and registries go with the static objects.
    return status;
}
