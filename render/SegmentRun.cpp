// SegmentRun: segment planning against what is already on disk, and the join command's steps
// (check, soundtrack, temporary file, rename), each failure told in one line.
#include "SegmentRun.h"

#include "FramesFolder.h"
#include "SegmentCheck.h"
#include "SegmentJoin.h"
#include "SegmentLabel.h"
#include "Soundtrack.h"
#include "StopRequest.h"
#include "VideoFile.h"
#include "VideoFormat.h"

#include "foundation/PartialFile.h"
#include "foundation/UnfinishedFiles.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Exit status of bad input found before writing, and of a write that failed.
const int badInput = 2;
const int joinFailed = 1;

// One line on standard error, prefixed with the program's name.
int say(const std::string& line, int status)
{
    std::fprintf(stderr, "tovrin-render: %s\n", line.c_str());
    return status;
}

// Whether `output` is, or would replace, a segment in `folder`: a segment's name there (even of a
// segment that is missing), or another name of a segment file (a link). The join's rename onto
// --out would otherwise put the video in place of one of its own inputs.
bool namesASegment(const std::string& output, const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path target(output);
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code unknown;
    if (isSegmentFileName(target.filename().string()) && fs::equivalent(parent, folder, unknown))
        return true;
    std::error_code failure;
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure))
        if (isSegmentFileName(entry->path().filename().string()) && fs::equivalent(entry->path(), target, unknown))
            return true;
    return false;
}

} // namespace

bool planSegment(RenderOptions& options, SegmentPlan& plan, std::string& error)
{
    // The segment's picture is the joined video's (--out, flight.mp4 unless given): its encoder
    // and quality, so the join copies the packets into it as they are.
    const VideoFormat* format = videoFormatOf(options.outputFile, error);
    if (format == nullptr)
        return false;
    const SegmentLabel label = labelSegment(options, options.segmentIndex, options.segmentCount,
                                            VideoFile::encoderSettings(*format, options.fps, options.quality));
    const std::string name = "--segment " + std::to_string(label.index) + "/" + std::to_string(label.count);
    if (label.first == label.end) {
        error = name + ": the render has " + std::to_string(label.total) +
                " frames, fewer than the number of segments";
        return false;
    }
    if (!prepareFramesDirectory(options.segmentsDirectory, error))
        return false;
    plan.first = label.first;
    plan.end = label.end;
    plan.label = label.text();
    options.outputFile = options.segmentsDirectory + "/" + label.fileName();
    options.audio = false;
    // A finished segment of this very render is kept; anything else under its name is redone.
    std::error_code ignored;
    SegmentContents there;
    std::string notWhole;
    if (std::filesystem::is_regular_file(options.outputFile, ignored) &&
        checkSegmentFile(options.outputFile, there, notWhole) && there.label.text() == plan.label) {
        plan.finished = true;
        plan.finishedNote = "segment " + std::to_string(label.index) + " of " + std::to_string(label.count) +
                            " (frames " + std::to_string(label.first) + " to " + std::to_string(label.end - 1) +
                            ") is already in " + options.outputFile + "; not rendered again";
    }
    return true;
}

int joinCommand(const RenderOptions& options, const char* soundtrackFile)
{
    // The muxer's and encoder's statistics would bury the result lines; errors still show.
    av_log_set_level(AV_LOG_ERROR);
    SegmentJoin join;
    std::string error;
    if (!join.collect(options.segmentsDirectory, error))
        return say(error, badInput);
    if (namesASegment(options.outputFile, options.segmentsDirectory))
        return say("--out " + options.outputFile + " names a segment of " + options.segmentsDirectory +
                       " that the join reads; name another file",
                   badInput);
    const SegmentLabel& render = join.render();
    std::unique_ptr<Soundtrack> soundtrack;
    if (options.audio) {
        soundtrack.reset(new Soundtrack());
        if (!soundtrack->open(soundtrackFile, render.from, error))
            return say(error + " (--no-audio joins without sound)", badInput);
    }
    // The joined file exists under a temporary name of this run's own until it is complete; a stop
    // signal ends the copy, a fatal one removes the file on its way out.
    removeUnfinishedFilesOnFatalSignals();
    PartialFile video;
    const VideoFormat* format = nullptr;
    if (!video.create(options.outputFile, error) || (format = videoFormatOf(options.outputFile, error)) == nullptr)
        return say(error, badInput);
    // A segment that passed its check names an encoder of the table.
    const VideoFormat& segmentFormat = *segmentFormatOf(render.encoder);
    if (std::string(format->videoEncoder) != segmentFormat.videoEncoder)
        return say("--join copies the segments' " + std::string(segmentFormat.videoName) + " video as it is, and a " +
                       format->extension + " holds " + format->videoName + "; join into " +
                       extensionsHolding(segmentFormat.videoEncoder) + ", or render the segments for a " +
                       format->extension + " (--segment with --out NAME" + format->extension + ")",
                   badInput);
    catchStopSignals();
    if (!join.write(video, soundtrack.get(), error) || !video.keep(error)) {
        video.remove();
        const int stopped = stopSignal();
        return say(error + "; removed the unfinished " + video.temporaryPath() + ", " + options.outputFile +
                       " was not written",
                   stopped != 0 ? 128 + stopped : joinFailed);
    }
    say("joined " + std::to_string(join.segmentCount()) + " segments of " + options.segmentsDirectory + ": " +
            std::to_string(render.total) + " frames of " + std::to_string(render.width) + "x" +
            std::to_string(render.height) + " at " + render.fps.shown() + " fps",
        0);
    return say("wrote " + options.outputFile + " (" + formatContents(*format, soundtrack != nullptr) + ")", 0);
}
