// VideoFile: H.264 encoder and colour conversion in front of a VideoOutput. libx264 at "superfast" keeps B-frames,
// so its output lags the input by about three frames: addFrame writes the packets that are ready,
// and finish() encodes and writes the last frames. Every FFmpeg call's result is checked.
#include "VideoFile.h"

#include "EncodedPackets.h"
#include "VideoOutput.h"

#include "foundation/PartialFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <utility>

namespace {

// Near-transparent quality (crf 18) at a speed that stays small beside a software-rendered
// frame: "superfast" took 3.6 % of the drawing at 1920x1080 on llvmpipe, "veryfast" 4.9 %.
const char* const encoderName = "libx264";
const char* const encoderPreset = "superfast";
const char* const encoderQuality = "18";
// A key frame every two seconds, for seeking.
int keyFrameInterval(int fps)
{
    return 2 * fps;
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

std::string VideoFile::encoderSettings(int fps)
{
    return std::string(encoderName) + ",preset:" + encoderPreset + ",crf:" + encoderQuality +
           ",yuv420p,bt709,keyint:" + std::to_string(keyFrameInterval(fps)) + ",lavc:" +
           std::to_string(avcodec_version());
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
        framesSent = std::exchange(other.framesSent, 0);
    }
    return *this;
}

bool VideoFile::open(const PartialFile& file, int width, int height, int fps, Soundtrack* soundtrack,
                     std::string& error)
{
    output.reset(new VideoOutput());
    return output->create(file.temporaryPath(), file.target(), comment, error) && openEncoder(width, height, fps, error) &&
           openConversion(width, height, error) && output->addSoundtrack(soundtrack, error) && output->begin(error);
}

bool VideoFile::openEncoder(int width, int height, int fps, std::string& error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (codec == nullptr)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        error = "this FFmpeg has no H.264 encoder";
        return false;
    }
    encoder = avcodec_alloc_context3(codec);
    if (encoder == nullptr) {
        error = "out of memory for the H.264 encoder";
        return false;
    }
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, fps};
    encoder->framerate = AVRational{fps, 1};
    encoder->gop_size = keyFrameInterval(fps);
    // Tagged as HD video usually is, so players convert back with the matrix used here.
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_range = AVCOL_RANGE_MPEG;
    if (output->muxer()->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Slice threads, so no further frames wait in encoder threads beside the B-frame lag.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", encoderPreset, 0);
    av_dict_set(&options, "crf", encoderQuality, 0);
    av_dict_set(&options, "threads", "2", 0);
    av_dict_set(&options, "thread_type", "slice", 0);
    const int status = avcodec_open2(encoder, codec, &options);
    // An encoder other than libx264 may not know "crf" or "preset": its quality would be anyone's guess.
    const std::string ignored = unusedOptions(options);
    av_dict_free(&options);
    if (status < 0) {
        error = "cannot open the H.264 encoder: " + avErrorText(status);
        return false;
    }
    if (!ignored.empty()) {
        error = std::string("the H.264 encoder ") + codec->name + " does not take the options " + ignored +
                " (libx264 does)";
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
    converter = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                               SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (converter == nullptr) {
        error = "cannot set up the RGB to yuv420p conversion";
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
            error = "the RGB to yuv420p conversion failed";
            return false;
        }
        frame->pts = framesSent;
        status = avcodec_send_frame(encoder, frame);
    }
    if (status < 0) {
        error = "H.264 encoder: " + avErrorText(status);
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
        error = "H.264 encoder: " + avErrorText(status);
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
