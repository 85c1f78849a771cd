// tovrin-render: renders a flight to a video file. Checks every input first, starts Tovrin
// exactly as the program does (SteppedReplay) on a private Xvfb when there is no display, then
// draws frame k at flight time from + k / fps on the held clock and encodes what the window shows.
#include "DisplayLoss.h"
#include "FramesFolder.h"
#include "GuardedRender.h"
#include "PassFiles.h"
#include "PrivateDisplay.h"
#include "RenderOptions.h"
#include "RenderProgress.h"
#include "SegmentRun.h"
#include "Soundtrack.h"
#include "StopRequest.h"
#include "VideoFile.h"

#include "app/SteppedReplay.h"
#include "app/WindowImage.h"
#include "foundation/PartialFile.h"
#include "foundation/UnfinishedFiles.h"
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

// Where in the render a write failed, for the end of its line.
std::string atFrame(long long frame, long long total)
{
    return " (frame " + std::to_string(frame) + " of " + std::to_string(total) + ")";
}

// What a failed or stopped render left behind, for the end of its line.
std::string notWritten(const PartialFile& output)
{
    return "removed the unfinished " + output.temporaryPath() + ", " + output.target() + " was not written";
}

// The render itself, once every input has been checked; returns the exit status. `output` is
// the video's names (null without a video), `video` its encoder. With a `segment` it draws only
// the segment's frames and labels the file; frame numbers in messages count within it.
int render(const RenderOptions& options, PartialFile* output, Soundtrack* soundtrack, const SegmentPlan* segment)
{
    ReplaySettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.flightFile = options.flightFile;
    settings.videoProjection = true;
    SteppedReplay replay(settings);

    VideoFile video;
    std::string error;
    if (segment != nullptr)
        video.describe(segment->label);
    if (output != nullptr &&
        !video.open(output->temporaryPath(), options.width, options.height, options.fps,
                    soundtrack != nullptr ? soundtrack->rate() : 0, soundtrack != nullptr ? soundtrack->channels() : 0,
                    error)) {
        say(error);
        return renderFailed;
    }

    const long long first = segment != nullptr ? segment->first : 0;
    const long long total = segment != nullptr ? segment->end - first : videoFrameCount(options);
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
        const std::vector<unsigned char>& pixels = replay.drawAndReadFrameAt(options.from + double(first + done) / options.fps);
        drawing.end();
        if (!options.framesDirectory.empty() &&
            !writeRgbPng(framePath(options.framesDirectory, done), options.width, options.height, pixels, error)) {
            say(error + atFrame(done, total));
            return renderFailed;
        }
        if (!options.passesDirectory.empty() &&
            !writePassFiles(options.passesDirectory, done, pixels, options.width, options.height, error)) {
            say(error + atFrame(done, total));
            return renderFailed;
        }
        if (output != nullptr) {
            encoding.begin();
            bool encoded = video.addFrame(pixels.data(), error);
            if (encoded && soundtrack != nullptr) {
                const long long frames = soundtrackFramesBefore(done + 1, soundtrack->rate(), options.fps) -
                                         soundtrackFramesBefore(done, soundtrack->rate(), options.fps);
                encoded = video.addAudio(soundtrack->next(long(frames)).data(), int(frames), error);
            }
            encoding.end();
            if (!encoded) {
                say("cannot write " + output->target() + ": " + error + atFrame(done, total));
                return renderFailed;
            }
        }
        progress.frameDone(done + 1);
    }
    progress.finish();

    if (stopSignal() != 0) {
        say(std::string("stopped by ") + stopSignalName(stopSignal()) + " after " + std::to_string(done) + " of " +
            std::to_string(total) + " frames" + (output != nullptr ? "; " + notWritten(*output) : ""));
        return 128 + stopSignal();
    }
    // A file without a frame is no video, and an empty frames folder no success.
    if (done == 0) {
        say("no frame was drawn, so nothing was written" +
            (output != nullptr ? " (" + output->target() + " neither)" : std::string()));
        return renderFailed;
    }
    if (output != nullptr) {
        encoding.begin();
        const bool encoded = video.finish(error);
        encoding.end();
        if (!encoded) {
            say("cannot write " + output->target() + ": " + error + " (finishing after " + std::to_string(done) +
                " frames)");
            return renderFailed;
        }
        if (!output->keep(error)) {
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
    if (output != nullptr)
        say("wrote " + output->target() + (soundtrack != nullptr ? " (H.264 and AAC)" : " (H.264, no sound)"));
    if (!options.framesDirectory.empty())
        say("wrote " + std::to_string(total) + (total == 1 ? " frame" : " frames") + " into " + options.framesDirectory);
    if (!options.passesDirectory.empty())
        say("wrote the render targets of " + std::to_string(total) + (total == 1 ? " frame" : " frames") + " into " +
            options.passesDirectory);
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
    // The join takes flight, range, size and fps from its segments.
    if (options.joinAsked)
        return joinCommand(options, soundtrackFile);
    std::string notice;
    const bool flightChecked = checkFlight(options, error, notice);
    if (!notice.empty())
        say(notice);
    if (!flightChecked) {
        say(error);
        return badInput;
    }
    SegmentPlan segmentPlan;
    if (options.segmentIndex >= 0) {
        if (!planSegment(options, segmentPlan, error)) {
            say(error);
            return badInput;
        }
        if (segmentPlan.finished) {
            say(segmentPlan.finishedNote);
            return EXIT_SUCCESS;
        }
    }
    std::unique_ptr<Soundtrack> soundtrack;
    if (options.audio && !options.outputFile.empty()) {
        soundtrack.reset(new Soundtrack());
        if (!soundtrack->open(soundtrackFile, options.from, error)) {
            say(error + " (--no-audio renders without sound)");
            return badInput;
        }
    }
    if (!options.framesDirectory.empty() &&
        (!prepareFramesDirectory(options.framesDirectory, error) ||
         !checkFrameFiles(options.framesDirectory, videoFrameCount(options), error))) {
        say(error);
        return badInput;
    }
    if (!options.passesDirectory.empty() &&
        !preparePassesDirectory(options.passesDirectory, videoFrameCount(options), error)) {
        say(error);
        return badInput;
    }
    // From here on an unfinished video exists under a temporary name of this run's own; every way
    // out removes it: returns, exceptions, stop signals, fatal signals and a lost display.
    removeUnfinishedFilesOnFatalSignals();
    std::unique_ptr<PartialFile> output;
    if (!options.outputFile.empty()) {
        output.reset(new PartialFile());
        if (!output->create(options.outputFile, error)) {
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
    removeUnfinishedFilesIfTheDisplayIsLost(output ? notWritten(*output) : "");

    const SegmentPlan* segment = options.segmentIndex >= 0 ? &segmentPlan : nullptr;
    const int status =
        guardedRender([&] { return render(options, output.get(), soundtrack.get(), segment); }, output.get(), renderFailed);
    // The private display stops here; the scene nodes and registries go with the static objects.
    return status;
}
