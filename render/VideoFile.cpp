// VideoFile: the picture's encoder and colour conversion in front of a VideoOutput. libx264 at
// "superfast" keeps B-frames, so its output lags the input by about three frames (libvpx a few
// more): addFrame writes the packets that are ready, and finish() encodes and writes the last
// frames. Every FFmpeg call's result is checked.
#include "VideoFile.h"

#include "EncodedPackets.h"
#include "VideoOutput.h"

#include "foundation/PartialFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <utility>
#include <vector>

namespace {

// H.264: near-transparent quality (crf 18) at a speed that stays small beside a software-rendered
// frame: "superfast" took 3.6 % of the drawing at 1920x1080 on llvmpipe, "veryfast" 4.9 %.
const char* const x264Preset = "superfast";
// VP9: libvpx's real-time mode at its fastest, rows in parallel; in good-quality mode it took
// longer than the drawing.
const char* const vp9Speed = "8";

// A key frame every two seconds, for seeking: 2 * N / D frames, rounded, at least one.
int keyFrameInterval(const FrameRate& fps)
{
    const long long frames = (2 * fps.frames + fps.seconds / 2) / fps.seconds;
    return int(frames < 1 ? 1 : frames);
}

// The encoder's options for `format` at `quality`, in the order encoderSettings names them.
std::vector<std::pair<std::string, std::string>> encoderOptions(const VideoFormat& format, const VideoQuality& quality)
{
    const std::string encoder = format.videoEncoder;
    std::vector<std::pair<std::string, std::string>> options;
    if (encoder == "libx264")
        options.emplace_back("preset", x264Preset);
    else if (encoder == "libvpx-vp9")
        options.insert(options.end(), {{"deadline", "realtime"}, {"cpu-used", vp9Speed}, {"row-mt", "1"}});
    else if (encoder == "prores_ks")
        options.emplace_back("profile", "hq");
    if (format.crfMost > 0 && quality.bitrate == 0)
        options.emplace_back("crf", std::to_string(quality.crf >= 0 ? quality.crf : format.crfDefault));
    return options;
}

} // namespace

VideoFile::VideoFile() = default;

VideoFile::~VideoFile()
{
    close();
}

void VideoFile::describe(const std::string& text)
{
    comment = text;
}

void VideoFile::setQuality(const VideoQuality& chosen)
{
    quality = chosen;
}

std::string VideoFile::encoderSettings(const VideoFormat& format, const FrameRate& fps, const VideoQuality& quality)
{
    std::string settings = format.videoEncoder;
    for (const auto& option : encoderOptions(format, quality))
        settings += "," + option.first + ":" + option.second;
    if (quality.bitrate > 0)
        settings += ",bitrate:" + std::to_string(quality.bitrate);
    return settings + "," + format.pixelFormat + ",bt709,keyint:" + std::to_string(keyFrameInterval(fps)) +
           ",lavc:" + std::to_string(avcodec_version());
}

VideoFile::VideoFile(VideoFile&& other) noexcept
{
    *this = std::move(other);
}

VideoFile& VideoFile::operator=(VideoFile&& other) noexcept
{
    if (this != &other) {
        close();
        output = std::move(other.output);
        encoder = std::exchange(other.encoder, nullptr);
        frame = std::exchange(other.frame, nullptr);
        converter = std::exchange(other.converter, nullptr);
        comment = std::move(other.comment);
        quality = std::move(other.quality);
        framesSent = std::exchange(other.framesSent, 0);
    }
    return *this;
}

bool VideoFile::open(const PartialFile& file, int width, int height, const FrameRate& fps, Soundtrack* soundtrack,
                     std::string& error)
{
    output.reset(new VideoOutput());
    return output->create(file.temporaryPath(), file.target(), comment, error) && openEncoder(width, height, fps, error) &&
           openConversion(width, height, error) && output->addSoundtrack(soundtrack, error) && output->begin(error);
}

bool VideoFile::openEncoder(int width, int height, const FrameRate& fps, std::string& error)
{
    const VideoFormat& format = output->videoFormat();
    const std::string name = format.videoName;
    if (!formatTakesQuality(format, quality, error))
        return false;
    const AVCodec* codec = nullptr;
    encoder = newEncoder(format.videoEncoder, name, codec, error);
    if (encoder == nullptr)
        return false;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = av_get_pix_fmt(format.pixelFormat);
    encoder->time_base = AVRational{int(fps.seconds), int(fps.frames)};
    encoder->framerate = AVRational{int(fps.frames), int(fps.seconds)};
    encoder->gop_size = keyFrameInterval(fps);
    encoder->bit_rate = quality.bitrate;
    // Tagged as HD video usually is, so players convert back with the matrix used here.
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_range = AVCOL_RANGE_MPEG;
    if (output->muxer()->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Slice threads, so no further frames wait in encoder threads beside the B-frame lag.
    AVDictionary* options = nullptr;
    for (const auto& option : encoderOptions(format, quality))
        av_dict_set(&options, option.first.c_str(), option.second.c_str(), 0);
    av_dict_set(&options, "threads", "2", 0);
    av_dict_set(&options, "thread_type", "slice", 0);
    const int status = avcodec_open2(encoder, codec, &options);
    // An encoder that did not take an option would encode at a quality nobody chose.
    const std::string ignored = unusedOptions(options);
    av_dict_free(&options);
    if (status < 0) {
        error = "cannot open the " + name + " encoder: " + avErrorText(status);
        return false;
    }
    if (!ignored.empty()) {
        error = "the " + name + " encoder " + codec->name + " does not take the options " + ignored + " (" +
                format.videoEncoder + " does)";
        return false;
    }
    AVStream* stream = output->addVideoStream(fps, error);
    if (stream == nullptr)
        return false;
    const int copied = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (copied < 0) {
        error = "cannot set up the video stream: " + avErrorText(copied);
        return false;
    }
    return true;
}

bool VideoFile::openConversion(int width, int height, std::string& error)
{
    frame = av_frame_alloc();
    if (frame == nullptr) {
        error = "out of memory for a video frame";
        return false;
    }
    frame->format = encoder->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        error = "out of memory for a video frame";
        return false;
    }
    converter = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, encoder->pix_fmt,
                               SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (converter == nullptr) {
        error = std::string("cannot set up the RGB to ") + av_get_pix_fmt_name(encoder->pix_fmt) + " conversion";
        return false;
    }
    // Full-range RGB in, BT.709 limited-range YUV out, matching the stream's tags.
    if (sws_setColorspaceDetails(converter, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16) < 0) {
        error = "cannot set up the BT.709 colour conversion";
        return false;
    }
    return true;
}

bool VideoFile::addFrame(const unsigned char* rgb, std::string& error)
{
    int status = av_frame_make_writable(frame);
    if (status >= 0) {
        const uint8_t* const planes[1] = {rgb};
        const int strides[1] = {3 * encoder->width};
        if (sws_scale(converter, planes, strides, 0, encoder->height, frame->data, frame->linesize) !=
            encoder->height) {
            error = std::string("the RGB to ") + av_get_pix_fmt_name(encoder->pix_fmt) + " conversion failed";
            return false;
        }
        frame->pts = framesSent;
        status = avcodec_send_frame(encoder, frame);
    }
    if (status < 0) {
        error = std::string(output->videoFormat().videoName) + " encoder: " + avErrorText(status);
        return false;
    }
    return output->writeEncoded(encoder, error) && output->addSoundOfFrame(framesSent++, error);
}

bool VideoFile::finish(std::string& error)
{
    if (framesSent == 0) {
        error = "no frame was encoded, and a video without one is no video";
        return false;
    }
    const int status = avcodec_send_frame(encoder, nullptr);
    if (status < 0) {
        error = std::string(output->videoFormat().videoName) + " encoder: " + avErrorText(status);
        return false;
    }
    return output->writeEncoded(encoder, error) && output->finish(error);
}

void VideoFile::close()
{
    sws_freeContext(converter);
    converter = nullptr;
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    output.reset();
}
