// SoundStream: the format's sound encoder (FFmpeg's AAC at 160 kbit/s, PCM, libopus at 128
// kbit/s) behind libswresample, which converts interleaved floats to the encoder's layout and
// resamples where the encoder's rate differs; at the soundtrack's own rate it only rearranges.
#include "SoundStream.h"

#include "EncodedPackets.h"
#include "VideoFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace {

// Sample frames a frame of an encoder without a size of its own (PCM) holds.
const int pcmFrameSize = 1024;

// The encoder's sample format: floats where it takes them (no rounding before it), else its first.
AVSampleFormat sampleFormatOf(const AVCodec* codec)
{
    // Prefers planar or packed floats wherever the encoder lists either, so converted samples
    // reach it without rounding; otherwise its first listed format.
    const AVSampleFormat* formats = codec->sample_fmts;
    // An encoder that lists no sample formats gets planar floats.
    if (formats == nullptr)
        return AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* format = formats; *format != AV_SAMPLE_FMT_NONE; ++format)
        if (*format == AV_SAMPLE_FMT_FLTP || *format == AV_SAMPLE_FMT_FLT)
            return *format;
    return formats[0];
}

} // namespace

// The FFmpeg free functions accept null pointers, so this also cleans up after an open() that
// stopped partway.
SoundStream::~SoundStream()
{
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    swr_free(&converter);
    if (waiting != nullptr)
        av_audio_fifo_free(waiting);
}

bool SoundStream::open(AVFormatContext* muxer, const VideoFormat& format, int rate, int channels, std::string& error)
{
    file = muxer;
    name = format.soundName;
    const AVCodec* codec = nullptr;
    encoder = newEncoder(format.soundEncoder, name, codec, error);
    if (encoder == nullptr)
        return false;
    encoder->sample_fmt = sampleFormatOf(codec);
    // A format with a fixed rate (Opus's 48 kHz) overrides the soundtrack's; with soundRate 0 the
    // encoder takes the soundtrack's own rate, e.g. 44100, and the converter only rearranges.
    encoder->sample_rate = format.soundRate > 0 ? format.soundRate : rate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->bit_rate = format.soundBitRate;
    // With a time base of one sample period, time stamps are counts of sample frames, which is
    // what encodeWaiting stores from samplesSent.
    encoder->time_base = AVRational{1, encoder->sample_rate};
    // This must be set before avcodec_open2, so the encoder puts its setup data in extradata for
    // containers that keep it in the header.
    if (file->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(encoder, codec, nullptr);
    if (status < 0) {
        error = "cannot open the " + name + " encoder: " + avErrorText(status);
        return false;
    }
    // PCM encoders report no frame size, so they are fed 1024 sample frames at a time.
    frameSize = encoder->frame_size > 0 ? encoder->frame_size : pcmFrameSize;
    stream = avformat_new_stream(file, nullptr);
    if (stream == nullptr) {
        error = "out of memory for the sound stream";
        return false;
    }
    // Copied after the encoder is open, so the stream's parameters include the extradata
    // avcodec_open2 produced.
    status = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (status < 0) {
        error = "cannot set up the sound stream: " + avErrorText(status);
        return false;
    }
    stream->time_base = encoder->time_base;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    // Input is packed floats in the default layout for `channels` at the soundtrack's rate. Output
    // is the encoder's layout, format and rate; both sides have the same channel count.
    status = swr_alloc_set_opts2(&converter, &encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate, &layout,
                                 AV_SAMPLE_FMT_FLT, rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (status >= 0)
        status = swr_init(converter);
    if (status < 0) {
        error = "cannot set up the sound's conversion for " + name + ": " + avErrorText(status);
        return false;
    }
    // Starts with room for one encoder frame; av_audio_fifo_write enlarges it as needed.
    waiting = av_audio_fifo_alloc(encoder->sample_fmt, channels, frameSize);
    frame = av_frame_alloc();
    if (waiting == nullptr || frame == nullptr) {
        error = "out of memory for the sound's frames";
        return false;
    }
    return true;
}

bool SoundStream::convert(const float* interleaved, int frames, std::string& error)
{
    // An upper bound on output for `frames` of input plus whatever the resampler still holds. When
    // it is 0, nothing is converted and the call succeeds.
    const int room = swr_get_out_samples(converter, frames);
    int status = room;
    if (room > 0) {
        uint8_t** planes = nullptr;
        status = av_samples_alloc_array_and_samples(&planes, nullptr, encoder->ch_layout.nb_channels, room,
                                                    encoder->sample_fmt, 0);
        if (status >= 0) {
            const uint8_t* in = reinterpret_cast<const uint8_t*>(interleaved);
            // A null input asks swr_convert for the samples the resampler was still holding back.
            status = swr_convert(converter, planes, room, interleaved != nullptr ? &in : nullptr, frames);
            // A short write into the FIFO is reported as out of memory.
            if (status > 0 && av_audio_fifo_write(waiting, reinterpret_cast<void**>(planes), status) < status)
                status = AVERROR(ENOMEM);
            // All planes share one buffer, starting at planes[0]; that buffer is freed first, then
            // the pointer array.
            av_freep(&planes[0]);
            av_freep(&planes);
        }
    }
    if (status < 0) {
        error = "the sound's conversion failed: " + avErrorText(status);
        return false;
    }
    return true;
}

bool SoundStream::add(const float* interleaved, int frames, std::string& error)
{
    if (!convert(interleaved, frames, error))
        return false;
    // Only whole encoder frames are encoded here; any remainder waits for the next add or for
    // finish.
    while (av_audio_fifo_size(waiting) >= frameSize) {
        if (!encodeWaiting(frameSize, error))
            return false;
    }
    return true;
}

bool SoundStream::finish(std::string& error)
{
    if (!convert(nullptr, 0, error))
        return false;
    // The remainder goes out in full frames and then one short frame; encodeWaiting pads that last
    // one when the encoder requires it.
    while (av_audio_fifo_size(waiting) > 0) {
        if (!encodeWaiting(std::min(frameSize, av_audio_fifo_size(waiting)), error))
            return false;
    }
    // A null frame puts the encoder into draining, so writeEncodedPackets collects every packet it
    // still holds.
    const int status = avcodec_send_frame(encoder, nullptr);
    if (status < 0) {
        error = name + " encoder: " + avErrorText(status);
        return false;
    }
    return writeEncodedPackets(encoder, stream, file, error);
}

bool SoundStream::encodeWaiting(int frames, std::string& error)
{
    // The last frame may be short where the encoder says so; else silence fills it up.
    const bool shortFrame = frames < frameSize && encoder->frame_size > 0 &&
                            (encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) == 0;
    av_frame_unref(frame);
    frame->format = encoder->sample_fmt;
    frame->sample_rate = encoder->sample_rate;
    frame->nb_samples = shortFrame ? frameSize : frames;
    int status = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    if (status >= 0)
        status = av_frame_get_buffer(frame, 0);
    // The whole frame is silenced first; the FIFO read then overwrites its first `frames` samples.
    if (status >= 0 && shortFrame)
        status = av_samples_set_silence(frame->data, 0, frameSize, encoder->ch_layout.nb_channels, encoder->sample_fmt);
    // A short read would mean the FIFO's count and this call disagree.
    if (status >= 0 && av_audio_fifo_read(waiting, reinterpret_cast<void**>(frame->data), frames) < frames)
        status = AVERROR_BUG;
    if (status >= 0) {
        // After three 1024-sample frames, pts is 3072. Padding counts too, because nb_samples
        // includes it.
        frame->pts = samplesSent;
        samplesSent += frame->nb_samples;
        status = avcodec_send_frame(encoder, frame);
    }
    if (status < 0) {
        error = name + " encoder: " + avErrorText(status);
        return false;
    }
    return writeEncodedPackets(encoder, stream, file, error);
}
