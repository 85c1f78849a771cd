// SegmentJoin: checking the segments, then copying their packets and adding the soundtrack.
#include "SegmentJoin.h"

#include "AacTrack.h"
#include "EncodedPackets.h"
#include "Soundtrack.h"
#include "StopRequest.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>

namespace {

// "frames 6 to 12" of a segment, as the messages name ranges.
std::string frameRange(long long first, long long end)
{
    return "frames " + std::to_string(first) + " to " + std::to_string(end - 1);
}

// Frees a demuxer or muxer context when a scope ends, whatever way it ends.
struct InputCloser {
    void operator()(AVFormatContext* file) const { avformat_close_input(&file); }
};
struct OutputCloser {
    void operator()(AVFormatContext* file) const
    {
        if (file->pb != nullptr)
            avio_closep(&file->pb);
        avformat_free_context(file);
    }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

// Opens a segment for reading its packets.
bool openSegment(const std::string& path, Input& input, std::string& error)
{
    AVFormatContext* file = nullptr;
    const int status = avformat_open_input(&file, path.c_str(), nullptr, nullptr);
    if (status < 0) {
        error = "cannot read the segment " + path + ": " + avErrorText(status);
        return false;
    }
    input.reset(file);
    return true;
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
    const SegmentLabel& first = segments.front().label;
    for (size_t i = 1; i < segments.size(); ++i) {
        const std::string difference = first.differenceTo(segments[i].label);
        if (!difference.empty() || segments[i].codecSetup != segments.front().codecSetup) {
            error = "the segments " + paths.front() + " and " + paths[i] + " are not of one render: " +
                    (difference.empty() ? "different H.264 parameter sets" : difference);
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

bool SegmentJoin::write(const std::string& path, Soundtrack* soundtrack, std::string& error)
{
    const SegmentLabel& whole = render();
    const AVRational frameTime{1, whole.fps};
    Input input;
    if (!openSegment(paths.front(), input, error))
        return false;

    AVFormatContext* created = nullptr;
    int status = avformat_alloc_output_context2(&created, nullptr, "mp4", path.c_str());
    if (status < 0 || created == nullptr) {
        error = "cannot set up an MP4 file: " + avErrorText(status);
        return false;
    }
    Output output(created);
    AVStream* video = avformat_new_stream(output.get(), nullptr);
    if (video == nullptr || avcodec_parameters_copy(video->codecpar, input->streams[0]->codecpar) < 0) {
        error = "cannot set up the video stream of " + path;
        return false;
    }
    video->codecpar->codec_tag = 0;
    video->time_base = frameTime;
    video->avg_frame_rate = AVRational{whole.fps, 1};
    std::unique_ptr<AacTrack> audio;
    if (soundtrack != nullptr) {
        audio.reset(new AacTrack());
        if (!audio->open(output.get(), soundtrack->rate(), soundtrack->channels(), error))
            return false;
    }
    status = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    if (status >= 0)
        status = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    if (status < 0) {
        error = "cannot write " + path + ": " + avErrorText(status);
        return false;
    }

    // Packets keep their order and their time within the segment; the segment's first frame
    // number moves them to their place in the whole. After each frame's packet goes that frame's
    // stretch of sound, in the same steps as a single render takes.
    AVPacket* packet = av_packet_alloc();
    long long frames = 0;
    bool copied = packet != nullptr;
    for (size_t i = 0; copied && i < segments.size(); ++i) {
        if (i > 0 && !openSegment(paths[i], input, error)) {
            copied = false;
            break;
        }
        const AVRational segmentTime = input->streams[0]->time_base;
        while (copied && (status = av_read_frame(input.get(), packet)) >= 0) {
            if (stopSignal() != 0) {
                error = std::string("stopped by ") + stopSignalName(stopSignal());
                copied = false;
                break;
            }
            av_packet_rescale_ts(packet, segmentTime, frameTime);
            packet->pts += segments[i].label.first;
            packet->dts += segments[i].label.first;
            packet->duration = 1;
            av_packet_rescale_ts(packet, frameTime, video->time_base);
            packet->stream_index = video->index;
            packet->pos = -1;
            status = av_interleaved_write_frame(output.get(), packet);
            if (status < 0) {
                error = "cannot write " + path + ": " + avErrorText(status);
                copied = false;
            } else if (audio) {
                const long long samples = soundtrackFramesBefore(frames + 1, soundtrack->rate(), whole.fps) -
                                          soundtrackFramesBefore(frames, soundtrack->rate(), whole.fps);
                copied = audio->add(soundtrack->next(long(samples)).data(), int(samples), error);
            }
            ++frames;
        }
        if (copied && status != AVERROR_EOF) {
            error = "cannot read the segment " + paths[i] + ": " + avErrorText(status);
            copied = false;
        }
    }
    av_packet_free(&packet);
    if (copied && audio)
        copied = audio->finish(error);
    if (copied && (status = av_write_trailer(output.get())) < 0) {
        error = "cannot complete " + path + ": " + avErrorText(status);
        copied = false;
    }
    if (avio_closep(&output->pb) < 0 && copied) {
        error = "cannot close " + path;
        copied = false;
    }
    return copied;
}
