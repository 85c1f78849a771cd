// tovrin-render: renders a flight to a video file (or a storyboard sheet). Checks every input
// first, starts Tovrin exactly as the program does (SteppedReplay) on a private Xvfb when there is
// no display, then draws frame k at flight time from + k * D / N (fps N/D) on the held clock and
// encodes what the window shows.
#include "DeepPng.h"
#include "DisplayLoss.h"
#include "FramesFolder.h"
#include "GuardedRender.h"
#include "PassFiles.h"
#include "PrivateDisplay.h"
#include "RenderOptions.h"
#include "RenderLog.h"
#include "RenderPieces.h"
#include "RenderProgress.h"
#include "SegmentLabel.h"
#include "SegmentRun.h"
#include "Soundtrack.h"
#include "StopRequest.h"
#include "Storyboard.h"
#include "VideoFile.h"
#include "VideoFormat.h"

#include "FlightBuilder.h"
#include "KeyFile.h"

#include "app/SteppedReplay.h"
#include "app/WindowImage.h"
#include "foundation/PartialFile.h"
#include "foundation/UnfinishedFiles.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// The stop line of a render stopped by `signal` at `when`.
int stopped(int signal, const std::string& when, const PartialFile* output)
{
    say(std::string("stopped by ") + stopSignalName(signal) + when + (output != nullptr ? "; " + notWritten(*output) : ""));
    return 128 + signal;
}

// Where a render's time goes: drawing (the pipeline and the readback) and encoding.
struct RenderTimes {
    WorkTime drawing;
    WorkTime encoding;
};

// Where the video of a drawn frame goes (the segment's encoder or the render's pieces): the
// picture and its frame number; false with the system's reason.
typedef std::function<bool(const std::vector<unsigned char>& pixels, long long frame, std::string& error)> FrameEncoder;

// Draws frames first .. first + count - 1 of the flight, writes each into the frames folder and
// the video (without `output`, none), until done or a stop signal; `done` counts the frames drawn.
// Messages number frame `first` as `shownFirst` of `total`. False, with the line said, when a
// frame cannot be drawn or written.
bool drawFrames(const RenderOptions& options, SteppedReplay& replay, const FrameEncoder& encode,
                const PartialFile* output, long long first, long long count, long long shownFirst, long long total,
                RenderProgress& progress, RenderTimes& times, long long& done)
{
    std::string error;
    for (done = 0; done < count && stopSignal() == 0; ++done) {
        if (!replay.windowOpen()) {
            say("the window was closed after " + std::to_string(done) + " frames");
            return false;
        }
        times.drawing.begin();
        const std::vector<unsigned char>& pixels = replay.drawAndReadFrameAt(options.fps.timeOf(options.from, first + done));
        times.drawing.end();
        const long long frame = first + done;
        const long long shown = frame - first + shownFirst;
        const std::string frameFile = options.framesDirectory.empty() ? "" : framePath(options.framesDirectory, frame);
        if (!frameFile.empty() &&
            !(options.framesDepth == 16
                  ? writeRgb16Png(frameFile, options.width, options.height, replay.deepPicture(), error)
                  : writeRgbPng(frameFile, options.width, options.height, pixels, error))) {
            say(error + atFrame(shown, total));
            return false;
        }
        if (!options.passesDirectory.empty() &&
            !writePassFiles(options.passesDirectory, frame, pixels, options.width, options.height, error)) {
            say(error + atFrame(shown, total));
            return false;
        }
        if (output != nullptr) {
            times.encoding.begin();
            const bool encoded = encode(pixels, frame, error);
            times.encoding.end();
            if (!encoded) {
                say("cannot write " + output->target() + ": " + error + atFrame(shown, total));
                return false;
            }
        }
        progress.frameDone(done + 1);
    }
    return true;
}

// Finishes the video after `done` frames and renames it onto the asked name; false with the line said.
bool completeVideo(VideoFile& video, PartialFile& output, long long done, RenderTimes& times)
{
    std::string error;
    times.encoding.begin();
    const bool encoded = video.finish(error);
    times.encoding.end();
    if (!encoded) {
        say("cannot write " + output.target() + ": " + error + " (finishing after " + std::to_string(done) + " frames)");
        return false;
    }
    if (!output.keep(error)) {
        say(error);
        return false;
    }
    return true;
}

// The last lines: where the time went per frame (wall time, and CPU time, steadier on a shared
// machine), and what was written.
void sayWhatWasDone(const RenderOptions& options, long long drawn, long long total, double seconds,
                    const RenderTimes& times, const PartialFile* output, bool withSound)
{
    std::string ignored;
    const long long perFrame = drawn > 0 ? drawn : 1;
    char summary[320];
    std::snprintf(summary, sizeof summary,
                  "%lld frames of %dx%d in %.1f s, per frame: drawing %.2f s (CPU %.2f s), encoding %.3f s "
                  "(CPU %.3f s), encoding %.1f %% of drawing",
                  drawn, options.width, options.height, seconds, times.drawing.wallSeconds / perFrame,
                  times.drawing.cpuSeconds / perFrame, times.encoding.wallSeconds / perFrame,
                  times.encoding.cpuSeconds / perFrame,
                  times.drawing.wallSeconds > 0.0 ? 100.0 * times.encoding.wallSeconds / times.drawing.wallSeconds : 0.0);
    say(summary);
    if (output != nullptr)
        say("wrote " + output->target() + " (" + formatContents(*videoFormatOf(output->target(), ignored), withSound) + ")");
    if (!options.framesDirectory.empty())
        say("wrote " + std::to_string(total) + (total == 1 ? " frame" : " frames") + " into " + options.framesDirectory);
    if (!options.passesDirectory.empty())
        say("wrote the render targets of " + std::to_string(total) + (total == 1 ? " frame" : " frames") + " into " +
            options.passesDirectory);
}

// The replay of the flight at the asked size, with the video's aspect.
ReplaySettings replaySettings(const RenderOptions& options)
{
    ReplaySettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.flightFile = options.flightFile;
    settings.flightSamples = options.flight; // read once by checkFlight
    settings.videoProjection = true;
    settings.deepReadback = options.framesDepth == 16;
    return settings;
}

// Starts `display`, a private Xvfb, when there is no display to draw on; false with the reason.
bool displayReady(PrivateDisplay& display, const RenderOptions& options, std::string& error)
{
    const char* currentDisplay = std::getenv("DISPLAY");
    return (currentDisplay != nullptr && *currentDisplay != '\0') || display.start(options.width, options.height, error);
}

// Joins the render's pieces into the video and renames it onto the asked name, then removes the
// work folder; false with the line said.
bool joinPieces(RenderPieces& pieces, PartialFile& output, Soundtrack* soundtrack, long long frames,
                RenderTimes& times)
{
    std::string error;
    times.encoding.begin();
    const bool joined = pieces.join(output, soundtrack, error);
    times.encoding.end();
    if (!joined) {
        say("cannot write " + output.target() + ": " + error + " (finishing after " + std::to_string(frames) +
            " frames)");
        return false;
    }
    if (!output.keep(error)) {
        say(error);
        return false;
    }
    pieces.removeFolder();
    return true;
}

// After a stop: how far the render got, where its frames are kept and how to go on (nothing for
// a render that keeps none, such as a segment's, or one whose render targets are drawn whole).
void sayHowToGoOn(const RenderOptions& options, const RenderPieces* pieces, long long reached, long long total)
{
    std::string kept = pieces != nullptr ? pieces->folder() : "";
    if (!options.framesDirectory.empty())
        kept += (kept.empty() ? "" : " and ") + options.framesDirectory;
    if (reached == 0 || kept.empty() || !options.passesDirectory.empty())
        return;
    say("stopped at frame " + std::to_string(reached) + " of " + std::to_string(total) + ", the frames before it kept in " +
        kept + "; run the same command again to go on from there");
}

// The render itself, once every input has been checked; returns the exit status. `output` is
// the video's names (null without a video). With a `segment` it draws only the segment's frames
// into a labelled file (frame numbers in messages count within it); else the video is made in
// `pieces`, and the render draws from frame `start` on, the frames before it being kept.
int render(const RenderOptions& options, PartialFile* output, Soundtrack* soundtrack, const SegmentPlan* segment,
           RenderPieces* pieces, long long start)
{
    SteppedReplay replay(replaySettings(options));

    VideoFile video;
    std::string error;
    if (segment != nullptr) {
        video.describe(segment->label);
        video.setQuality(options.quality);
        if (!video.open(*output, options.width, options.height, options.fps, soundtrack, error)) {
            say(error);
            return renderFailed;
        }
    }
    const FrameEncoder encode = [&](const std::vector<unsigned char>& pixels, long long frame, std::string& reason) {
        return segment != nullptr ? video.addFrame(pixels.data(), reason) : pieces->add(pixels, frame, reason);
    };

    const long long first = segment != nullptr ? segment->first : start;
    const long long end = segment != nullptr ? segment->end : videoFrameCount(options);
    const long long shownFirst = segment != nullptr ? 0 : start;
    const long long total = segment != nullptr ? end - first : end;
    RenderProgress progress(end - first, isatty(STDERR_FILENO) != 0);
    RenderTimes times;
    long long done = 0;
    if (!drawFrames(options, replay, encode, output, first, end - first, shownFirst, total, progress, times, done))
        return renderFailed;
    progress.finish();

    if (stopSignal() != 0) {
        const int status = stopped(stopSignal(), " after " + std::to_string(shownFirst + done) + " of " +
                                                     std::to_string(total) + " frames", output);
        if (segment == nullptr)
            sayHowToGoOn(options, pieces, first + done, total);
        return status;
    }
    // A file without a frame is no video, and an empty frames folder no success.
    if (first + done == 0) {
        say("no frame was drawn, so nothing was written" +
            (output != nullptr ? " (" + output->target() + " neither)" : std::string()));
        return renderFailed;
    }
    if (segment != nullptr && !completeVideo(video, *output, done, times))
        return renderFailed;
    if (segment == nullptr && output != nullptr && !joinPieces(*pieces, *output, soundtrack, end, times)) {
        if (stopSignal() == 0)
            return renderFailed;
        const int status = stopped(stopSignal(), " while joining the pieces", output);
        sayHowToGoOn(options, pieces, end, total);
        return status;
    }
    if (!options.framesDirectory.empty())
        finishFramesDirectory(options.framesDirectory);
    sayWhatWasDone(options, done, total, progress.elapsedSeconds(), times, output, soundtrack != nullptr);
    return EXIT_SUCCESS;
}

// A storyboard: the frames of `times` drawn small and laid out on one sheet, captioned with their
// time and `notes`; returns the exit status.
int drawStoryboard(const RenderOptions& options, const std::vector<double>& times, const std::vector<std::string>& notes)
{
    SteppedReplay replay(replaySettings(options));
    Storyboard sheet(options.width, options.height, int(times.size()));
    RenderProgress progress(static_cast<long long>(times.size()), isatty(STDERR_FILENO) != 0);
    for (size_t k = 0; k < times.size(); ++k) {
        if (stopSignal() != 0) {
            say(std::string("stopped by ") + stopSignalName(stopSignal()) + " after " + std::to_string(k) + " of " +
                std::to_string(times.size()) + " frames; " + options.storyboardFile + " was not written");
            return 128 + stopSignal();
        }
        if (!replay.windowOpen()) {
            say("the window was closed after " + std::to_string(k) + " frames");
            return renderFailed;
        }
        sheet.place(int(k), times[k], replay.drawAndReadFrameAt(times[k]), notes[k]);
        progress.frameDone(static_cast<long long>(k) + 1);
    }
    progress.finish();
    std::string error;
    if (!sheet.write(options.storyboardFile, error)) {
        say(error);
        return renderFailed;
    }
    char summary[200];
    std::snprintf(summary, sizeof summary, "wrote %s: %zu frames of %dx%d, every %g s from %g to %g s, in %.1f s",
                  options.storyboardFile.c_str(), times.size(), options.width, options.height, options.every,
                  options.from, options.to, progress.elapsedSeconds());
    say(summary);
    return EXIT_SUCCESS;
}

// The storyboard's checks (its frames, its keys, the sheet's name), then the display and the
// drawing; returns the exit status.
int storyboardCommand(const RenderOptions& options)
{
    const std::vector<double> times = Storyboard::times(options.from, options.to, options.every);
    if (times.size() > size_t(Storyboard::kMostFrames)) {
        char every[32];
        std::snprintf(every, sizeof every, "%g", options.every);
        say(std::string("--every ") + every + " gives more than " + std::to_string(Storyboard::kMostFrames) +
            " frames; a larger --every, or --from and --to, make fewer");
        return badInput;
    }
    std::string error;
    std::vector<double> arrivals;
    if (!options.keysFile.empty()) {
        std::vector<FlightKey> keys;
        if (!readKeyFile(options.keysFile, keys, error)) {
            say(error);
            return badInput;
        }
        FlightReport report;
        buildFlight(keys, FlightSettings{}, nullptr, &report);
        arrivals = report.arrivals;
    }
    if (!canReplace(options.storyboardFile, error)) {
        say(error);
        return badInput;
    }
    catchStopSignals();
    PrivateDisplay display;
    if (!displayReady(display, options, error)) {
        say(error);
        return renderFailed;
    }
    const std::vector<std::string> notes = keyNotes(times, arrivals);
    return guardedRender([&] { return drawStoryboard(options, times, notes); }, nullptr, renderFailed);
}

} // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, error)) {
        say(error);
        return badInput;
    }
    // Help needs nothing: no flight, no run directory.
    if (options.help) {
        std::printf("%s", renderUsage().c_str());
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
    if (!options.storyboardFile.empty())
        return storyboardCommand(options);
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
    // A dry run (the cluster script's check before it submits) ends once the inputs are known good.
    if (options.dryRun) {
        std::printf("dry run: %lld frames of %dx%d at %s fps; nothing drawn\n", videoFrameCount(options),
                    options.width, options.height, options.fps.shown().c_str());
        return EXIT_SUCCESS;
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
        // The file is checked first (a device, a folder, read-only), then whether its name is of a video.
        if (!output->create(options.outputFile, error) || videoFormatOf(options.outputFile, error) == nullptr) {
            say(error);
            return badInput;
        }
    }
    catchStopSignals();
    // A whole render's video is made in pieces in a work folder beside it; what that folder and the
    // frames folder keep of an earlier run of this very render is not drawn again.
    const SegmentPlan* segment = options.segmentIndex >= 0 ? &segmentPlan : nullptr;
    const long long frameCount = videoFrameCount(options);
    std::unique_ptr<RenderPieces> pieces;
    long long start = 0;
    bool foreign = false;
    if (output && segment == nullptr) {
        pieces.reset(new RenderPieces());
        if (!pieces->open(options, options.outputFile, error, foreign)) {
            if (stopSignal() != 0)
                return stopped(stopSignal(), " while another render of " + options.outputFile + " ran", output.get());
            say(error);
            return foreign ? badInput : renderFailed;
        }
        start = pieces->resumeFrame();
    }
    if (!options.framesDirectory.empty()) {
        long long next = 0;
        // The label names the PNGs' depth: 16-bit frames do not go on from 8-bit ones.
        const char* const pictures = options.framesDepth == 16 ? "png16" : "png";
        if (!resumeFramesDirectory(options.framesDirectory, labelSegment(options, 0, 1, pictures).text(), frameCount, next,
                                   error, foreign)) {
            say(error);
            return foreign ? badInput : renderFailed;
        }
        start = pieces ? std::min(start, next) : next;
    }
    // The render targets are written for every frame each time.
    if (!options.passesDirectory.empty())
        start = 0;
    if (pieces) {
        pieces->restartAt(start);
        start = pieces->resumeFrame();
    }
    if (start > 0)
        say("going on from frame " + std::to_string(start) + " of " + std::to_string(frameCount) +
            ": the frames before it are kept from the run that stopped");
    // The program's log.txt in the run directory stays the program's; each render logs on its own.
    const std::string logName = claimRenderLog();
    if (logName != "render_log.txt")
        say("logging to " + logName + ", as another render holds render_log.txt or it is a link");

    PrivateDisplay display;
    if (!displayReady(display, options, error)) {
        if (stopSignal() != 0)
            return stopped(stopSignal(), " while Xvfb started", output.get());
        say(error);
        return renderFailed;
    }
    removeUnfinishedFilesIfTheDisplayIsLost(output ? notWritten(*output) : "");

    const int status = guardedRender(
        [&] { return render(options, output.get(), soundtrack.get(), segment, pieces.get(), start); }, output.get(),
        renderFailed);
    // The private display stops here; the scene nodes and registries go with the static objects.
    return status;
}
