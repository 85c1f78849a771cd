// SegmentJoin: checking the segments, then copying their packets and adding the soundtrack.
#include "SegmentJoin.h"

#include "EncodedPackets.h"
#include "StopRequest.h"
#include "VideoFormat.h"
#include "VideoOutput.h"

#include "foundation/PartialFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <filesystem>
#include <numeric>

namespace {

// "frames 6 to 12" of a segment, as the messages name ranges.
std::string frameRange(long long first, long long end)
{
    return "frames " + std::to_string(first) + " to " + std::to_string(end - 1);
}

} // namespace

bool SegmentJoin::collect(const std::string& directory, std::string& error)
{
    folder = directory;
    namespace fs = std::filesystem;
    std::error_code failure;
    std::vector<std::string> found;
    for (fs::directory_iterator entry(directory, failure), end; !failure && entry != end; entry.increment(failure))
        if (isSegmentFileName(entry->path().filename().string()))
            found.push_back(entry->path().string());
    if (failure) {
        error = "cannot read the segments folder " + directory + ": " + failure.message();
        return false;
    }
    if (found.empty()) {
        error = "no segments in " + directory + " (segment_0000_of_0003.mp4, ... from tovrin-render --segment)";
        return false;
    }
    std::vector<SegmentContents> read(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        if (!checkSegmentFile(found[i], read[i], error))
            return false;
    // Frame order, whatever the names say.
    std::vector<size_t> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return read[a].label.first != read[b].label.first ? read[a].label.first < read[b].label.first
                                                          : read[a].label.end < read[b].label.end;
    });
    paths.clear();
    segments.clear();
    for (size_t i : order) {
        paths.push_back(found[i]);
        segments.push_back(read[i]);
    }
    return checkFit(error);
}

bool SegmentJoin::checkFit(std::string& error) const
{
    // Every segment passed its check, so its label names an encoder of the table.
    const SegmentLabel& first = segments.front().label;
    for (size_t i = 1; i < segments.size(); ++i) {
        const std::string difference = first.differenceTo(segments[i].label);
        if (!difference.empty() || segments[i].codecSetup != segments.front().codecSetup) {
            const std::string codec = segmentFormatOf(first.encoder)->videoName;
            error = "the segments " + paths.front() + " and " + paths[i] + " are not of one render: " +
                    (difference.empty() ? "different " + codec + " parameter sets" : difference);
            return false;
        }
    }
    long long next = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const SegmentLabel& label = segments[i].label;
        if (label.first < next) {
            error = "the segments " + paths[i - 1] + " and " + paths[i] + " overlap (" +
                    frameRange(segments[i - 1].label.first, segments[i - 1].label.end) + " and " +
                    frameRange(label.first, label.end) + ")";
            return false;
        }
        if (label.first > next)
            break;
        next = label.end;
    }
    if (next != first.total) {
        long long gapEnd = first.total;
        for (const SegmentContents& segment : segments)
            if (segment.label.first > next)
                gapEnd = std::min(gapEnd, segment.label.first);
        error = "no segment in " + folder + " holds " + frameRange(next, gapEnd) + " of the " +
                std::to_string(first.total) + " frames";
        return false;
    }
    return true;
}

bool SegmentJoin::write(const PartialFile& file, Soundtrack* soundtrack, std::string& error)
{
    const std::string& path = file.temporaryPath();
    const SegmentLabel& whole = render();
    VideoOutput output;
    AVStream* video = nullptr;
    if (!output.create(path, file.target(), "", error) || (video = output.addVideoStream(whole.fps, error)) == nullptr)
        return false;
    if (avcodec_parameters_copy(video->codecpar, segments.front().file->streams[0]->codecpar) < 0) {
        error = "cannot set up the video stream of " + path;
        return false;
    }
    video->codecpar->codec_tag = 0;
    if (!output.addSoundtrack(soundtrack, error) || !output.begin(error))
        return false;
    // The encoder decodes a segment's first packets before they show: its first decoding time is
    // that many frames before its first frame. Segments of a few frames may get fewer B-frames and
    // so another delay; the whole takes the largest, so decoding times rise across every seam.
    const AVRational frameTime{int(whole.fps.seconds), int(whole.fps.frames)};
    decodeDelay = 0;
    for (const SegmentContents& segment : segments)
        decodeDelay = std::max<long long>(decodeDelay, -av_rescale_q(segment.firstDts, segment.file->streams[0]->time_base, frameTime));
    AVPacket* packet = av_packet_alloc();
    long long frames = 0;
    bool copied = packet != nullptr;
    for (size_t i = 0; copied && i < segments.size(); ++i)
        copied = copySegment(i, packet, output, frames, error);
    av_packet_free(&packet);
    if (copied && !output.finish(error)) {
        error = "cannot complete " + path + ": " + error;
        copied = false;
    }
    return copied;
}

bool SegmentJoin::copySegment(size_t index, AVPacket* packet, VideoOutput& output, long long& frames,
                              std::string& error)
{
    // Packets keep their order and their time within the segment; the segment's first frame
    // number moves them to their place in the whole, and its decoding times start at the whole's
    // delay before it. After each frame's packet goes that frame's stretch of sound, as a single
    // render adds it.
    const SegmentContents& segment = segments[index];
    AVFormatContext* input = segment.file.get();
    const AVRational frameTime{int(render().fps.seconds), int(render().fps.frames)};
    const AVRational segmentTime = input->streams[0]->time_base;
    const long long firstDecode = av_rescale_q(segment.firstDts, segmentTime, frameTime);
    const long long expected = frames + segment.label.end - segment.label.first;
    int status = 0;
    while ((status = av_read_frame(input, packet)) >= 0) {
        if (stopSignal() != 0) {
            error = std::string("stopped by ") + stopSignalName(stopSignal());
            return false;
        }
        av_packet_rescale_ts(packet, segmentTime, frameTime);
        packet->pts += segment.label.first;
        packet->dts += segment.label.first - firstDecode - decodeDelay;
        packet->duration = 1;
        packet->pos = -1;
        if (!output.writePacket(packet, error)) {
            error = "cannot write " + std::string(output.muxer()->url) + ": " + error;
            return false;
        }
        if (!output.addSoundOfFrame(frames++, error))
            return false;
    }
    if (status != AVERROR_EOF) {
        error = "cannot read the segment " + paths[index] + ": " + avErrorText(status);
        return false;
    }
    // The check read every frame; a second reading that finds others is no part of this video.
    if (frames != expected) {
        error = "cannot read the segment " + paths[index] + ": its frames read differently the second time";
        return false;
    }
    return true;
}
