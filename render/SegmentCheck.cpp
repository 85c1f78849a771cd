// SegmentCheck: libavformat reads the file's comment (the label) and every video packet, and the
// decoder of the labelled codec (H.264, ProRes, VP9) decodes each one, so a file cut short,
// damaged inside its packets, holding fewer frames than its label or frames at another rate fails
// here, not in the joined video.
#include "SegmentCheck.h"

#include "EncodedPackets.h"
#include "VideoFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {

// Decodes a segment's packets as they are read and counts its pictures. The packets' sizes come
// from the file's index, so bytes overwritten inside them pass the demuxer and show only here.
struct PictureCount {
    AVCodecContext* decoder = nullptr;
    AVFrame* picture = nullptr;
    long long pictures = 0;
    long long packets = 0;  // sent to the decoder
    long long failedAt = 0; // the packet (from 0, in file order) the first error came with
    int status = 0;         // the first error, negative

    explicit PictureCount(const AVCodecParameters* stream)
    {
        const AVCodec* codec = avcodec_find_decoder(stream->codec_id);
        decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        picture = av_frame_alloc();
        status = decoder == nullptr || picture == nullptr ? AVERROR(ENOMEM) : avcodec_parameters_to_context(decoder, stream);
        if (status < 0)
            return;
        // Every error counts: no picture patched up from its neighbours.
        decoder->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_EXPLODE;
        decoder->thread_count = 1;
        status = avcodec_open2(decoder, codec, nullptr);
    }
    ~PictureCount()
    {
        av_frame_free(&picture);
        avcodec_free_context(&decoder);
    }

    // Decodes `packet` (null: the end) and takes every picture it completes.
    void add(const AVPacket* packet)
    {
        if (status < 0)
            return;
        if (packet != nullptr)
            ++packets;
        int result = avcodec_send_packet(decoder, packet);
        while (result >= 0 && (result = avcodec_receive_frame(decoder, picture)) >= 0) {
            const bool concealed = picture->decode_error_flags != 0 || (picture->flags & AV_FRAME_FLAG_CORRUPT) != 0;
            av_frame_unref(picture);
            if (concealed)
                result = AVERROR_INVALIDDATA;
            else
                ++pictures;
        }
        if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
            status = result;
            failedAt = packets - 1;
        }
    }
};

// Whether the stream is of the codec whose encoder the label names.
bool holdsLabelledCodec(const AVCodecParameters& stream, const SegmentLabel& label)
{
    const VideoFormat* format = segmentFormatOf(label.encoder);
    const AVCodec* encoder = format != nullptr ? avcodec_find_encoder_by_name(format->videoEncoder) : nullptr;
    return encoder != nullptr && encoder->id == stream.codec_id;
}

// A frame rate as the messages give it: "24", "29.97".
std::string rateText(AVRational rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", av_q2d(rate));
    return text;
}

} // namespace

bool checkSegmentFile(const std::string& path, SegmentContents& contents, std::string& error)
{
    // Only a regular file: opening a FIFO named like a segment would wait for a writer for ever.
    struct stat info = {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = "the segment " + path + " is not a regular file";
        return false;
    }
    // The demuxer's own complaints about a damaged file would add lines; the reason goes into `error`.
    const int logLevel = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* file = nullptr;
    int status = avformat_open_input(&file, path.c_str(), nullptr, nullptr);
    if (status < 0) {
        av_log_set_level(logLevel);
        error = "cannot read the segment " + path + ": " + avErrorText(status);
        return false;
    }
    bool whole = false;
    const AVDictionaryEntry* comment = av_dict_get(file->metadata, "comment", nullptr, 0);
    const int video = av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    std::string labelProblem;
    if (comment == nullptr || std::string(comment->value).rfind("tovrin-render-segment=", 0) != 0) {
        error = path + " is not a segment of tovrin-render (it has no segment label)";
    } else if (!parseSegmentLabel(comment->value, contents.label, labelProblem)) {
        error = "the segment " + path + " has a broken label: " + labelProblem;
    } else if (file->nb_streams != 1 || video < 0) {
        error = "the segment " + path + " does not hold exactly one video stream";
    } else if (!holdsLabelledCodec(*file->streams[video]->codecpar, contents.label)) {
        const VideoFormat* format = segmentFormatOf(contents.label.encoder);
        error = "the segment " + path + " is not " + (format != nullptr ? format->videoName : contents.label.encoder) +
                " (its video is " + avcodec_get_name(file->streams[video]->codecpar->codec_id) + ")";
    } else {
        const AVStream* stream = file->streams[video];
        const AVCodecParameters* codec = stream->codecpar;
        const SegmentLabel& label = contents.label;
        contents.codecSetup.assign(codec->extradata, codec->extradata + codec->extradata_size);
        // Every packet read in full and decoded: a cut-off file ends early or with a short packet.
        PictureCount decoded(codec);
        AVPacket* packet = av_packet_alloc();
        long long frames = 0;
        bool keyFirst = false;
        long long& firstDts = contents.firstDts; // where the join starts reading again
        bool damaged = false;
        std::vector<long long> times; // presentation times, in the stream's time base
        while (packet != nullptr && (status = av_read_frame(file, packet)) >= 0) {
            if (frames == 0) {
                keyFirst = (packet->flags & AV_PKT_FLAG_KEY) != 0;
                firstDts = packet->dts;
            }
            damaged = damaged || (packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
            times.push_back(packet->pts);
            decoded.add(packet);
            ++frames;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        decoded.add(nullptr);
        // The label's fps N/D against the stream's own times: frame k shows k * D / N after the
        // first. The join places the packets and the sound by the label's fps, so another rate
        // would give a video of the wrong length with its sound out of step. A container with
        // millisecond times (WebM) holds k * D / N rounded: one tick either way is the same frame.
        std::sort(times.begin(), times.end());
        bool atLabelFps = stream->time_base.num > 0;
        const AVRational frameTime{int(label.fps.seconds), int(label.fps.frames)};
        for (size_t k = 0; atLabelFps && k < times.size(); ++k)
            atLabelFps = times[k] != AV_NOPTS_VALUE &&
                         std::llabs(times[k] - times[0] -
                                    av_rescale_q(static_cast<long long>(k), frameTime, stream->time_base)) <= 1;
        if (codec->width != label.width || codec->height != label.height)
            error = "the segment " + path + " is " + std::to_string(codec->width) + "x" +
                    std::to_string(codec->height) + ", its label says " + std::to_string(label.width) + "x" +
                    std::to_string(label.height);
        else if (status != AVERROR_EOF || damaged)
            error = "the segment " + path + " is cut short: " +
                    (damaged ? std::string("a frame is incomplete") : avErrorText(status));
        else if (frames != label.end - label.first)
            error = "the segment " + path + " holds " + std::to_string(frames) + " frames, its label says " +
                    std::to_string(label.end - label.first);
        else if (!keyFirst)
            error = "the segment " + path + " does not start with a key frame";
        else if (!atLabelFps)
            error = "the segment " + path + " plays at " +
                    (stream->avg_frame_rate.num > 0 ? rateText(stream->avg_frame_rate) + " fps" : "uneven times") +
                    ", its label says " + label.fps.shown() + " fps";
        else if (decoded.status < 0)
            error = "the segment " + path + " is damaged: its packet " + std::to_string(decoded.failedAt) +
                    " (from 0, in file order) does not decode: " + avErrorText(decoded.status);
        else if (decoded.pictures != frames)
            error = "the segment " + path + " is damaged: its " + std::to_string(frames) + " packets decode to " +
                    std::to_string(decoded.pictures) + " pictures";
        else if ((status = av_seek_frame(file, video, firstDts, AVSEEK_FLAG_BACKWARD)) < 0)
            error = "cannot read the segment " + path + " again from its start: " + avErrorText(status);
        else
            whole = true;
    }
    av_log_set_level(logLevel);
    if (!whole) {
        avformat_close_input(&file);
        return false;
    }
    contents.file.reset(file, [](AVFormatContext* open) { avformat_close_input(&open); });
    return true;
}
