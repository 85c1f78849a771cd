// SegmentCheck: libavformat reads the file's comment (the label) and every video packet, so a file
// cut short or holding fewer frames than its label fails here, not in the joined video.
#include "SegmentCheck.h"

#include "EncodedPackets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

bool checkSegmentFile(const std::string& path, SegmentContents& contents, std::string& error)
{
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
    } else {
        const AVCodecParameters* codec = file->streams[video]->codecpar;
        const SegmentLabel& label = contents.label;
        contents.codecSetup.assign(codec->extradata, codec->extradata + codec->extradata_size);
        // Every packet read in full: a cut-off file ends early or with a short packet.
        AVPacket* packet = av_packet_alloc();
        long long frames = 0;
        bool keyFirst = false;
        long long firstDts = 0; // where the join starts reading again
        bool damaged = false;
        while (packet != nullptr && (status = av_read_frame(file, packet)) >= 0) {
            if (frames == 0) {
                keyFirst = (packet->flags & AV_PKT_FLAG_KEY) != 0;
                firstDts = packet->dts;
            }
            damaged = damaged || (packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
            ++frames;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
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
