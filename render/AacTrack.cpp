// AacTrack: FFmpeg's own AAC encoder (160 kbit/s, planar floats), fed in its frame size.
#include "AacTrack.h"

#include "EncodedPackets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <utility>

// Frees the frame and the encoder. The stream belongs to the muxer and the muxer is not owned, so
// neither is freed here. Both FFmpeg free calls accept null, so a track that was never opened, or
// was moved from, is destroyed without effect.
AacTrack::~AacTrack()
{
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
}

// Each pointer is taken and left null in `other`, so only this track's destructor frees the
// encoder and the frame.
AacTrack::AacTrack(AacTrack&& other) noexcept
    : file(std::exchange(other.file, nullptr)), encoder(std::exchange(other.encoder, nullptr)),
      stream(std::exchange(other.stream, nullptr)), frame(std::exchange(other.frame, nullptr)),
      waiting(std::move(other.waiting)), channels(other.channels), samplesSent(other.samplesSent)
{
}

AacTrack& AacTrack::operator=(AacTrack&& other) noexcept
{
    // Without this check, a self-move would free its own frame and encoder and then take back the
    // freed pointers.
    if (this != &other) {
        // Frees this track's own encoder and frame before taking over `other`'s, which avoids
        // leaking them.
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        file = std::exchange(other.file, nullptr);
        encoder = std::exchange(other.encoder, nullptr);
        stream = std::exchange(other.stream, nullptr);
        frame = std::exchange(other.frame, nullptr);
        waiting = std::move(other.waiting);
        channels = other.channels;
        samplesSent = other.samplesSent;
    }
    return *this;
}

// The codec context fields must all be set before avcodec_open2, and the stream must be added
// before the muxer writes its header. On failure, the fields set so far stay, and the destructor
// frees them.
bool AacTrack::open(AVFormatContext* muxer, int rate, int channelCount, std::string& error)
{
    file = muxer;
    channels = channelCount;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) {
        error = "this FFmpeg has no AAC encoder";
        return false;
    }
    encoder = avcodec_alloc_context3(codec);
    if (encoder == nullptr) {
        error = "out of memory for the AAC encoder";
        return false;
    }
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = rate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->bit_rate = 160000;
    // The time base is one sample period, so time stamps count sample frames. At 48000, a pts of
    // 1024 is 1024/48000 s.
    encoder->time_base = AVRational{1, rate};
    // Containers that want codec headers up front (AVFMT_GLOBALHEADER) need the encoder told
    // before it opens.
    if (file->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(encoder, codec, nullptr);
    if (status < 0) {
        error = "cannot open the AAC encoder: " + avErrorText(status);
        return false;
    }
    stream = avformat_new_stream(file, nullptr);
    if (stream == nullptr) {
        error = "out of memory for the sound stream";
        return false;
    }
    status = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (status < 0) {
        error = "cannot set up the sound stream: " + avErrorText(status);
        return false;
    }
    // This only proposes the stream's time base. writeEncodedPackets rescales each packet to
    // whatever the stream's time base is when it writes.
    stream->time_base = encoder->time_base;
    frame = av_frame_alloc();
    if (frame == nullptr) {
        error = "out of memory for a sound frame";
        return false;
    }
    return true;
}

// Requires a successful open. Example: with frame_size 1024, two channels and 1500 frames added,
// one encoder frame is sent and 476 frames (952 floats) stay waiting.
bool AacTrack::add(const float* interleaved, int frames, std::string& error)
{
    waiting.insert(waiting.end(), interleaved, interleaved + size_t(frames) * size_t(channels));
    const int frameSize = encoder->frame_size;
    while (int(waiting.size() / size_t(channels)) >= frameSize) {
        if (!encodeWaiting(frameSize, error))
            return false;
    }
    return true;
}

bool AacTrack::finish(std::string& error)
{
    // Counts whole sample frames, not floats.
    const int left = int(waiting.size() / size_t(channels));
    if (left > 0) {
        // The last frame may be short where the encoder says so; else silence fills it up.
        if ((encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) == 0)
            waiting.resize(size_t(encoder->frame_size) * size_t(channels), 0.0f);
        // Example: 300 frames left with frame_size 1024 and no small-last-frame capability are
        // padded with 724 silent frames, and one full frame is sent.
        if (!encodeWaiting(int(waiting.size() / size_t(channels)), error))
            return false;
    }
    // A null frame starts draining. writeEncodedPackets then collects the last packets and treats
    // AVERROR_EOF as success.
    const int status = avcodec_send_frame(encoder, nullptr);
    if (status < 0) {
        error = "AAC encoder: " + avErrorText(status);
        return false;
    }
    return writeEncodedPackets(encoder, stream, file, error);
}

bool AacTrack::encodeWaiting(int frames, std::string& error)
{
    // Drops the buffers of the previous frame, which the encoder may still reference, so that
    // av_frame_get_buffer allocates new ones.
    av_frame_unref(frame);
    frame->format = encoder->sample_fmt;
    frame->sample_rate = encoder->sample_rate;
    frame->nb_samples = frames;
    int status = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    if (status >= 0)
        status = av_frame_get_buffer(frame, 0);
    if (status >= 0) {
        // Interleaved in, one plane per channel out.
        for (int channel = 0; channel < channels; ++channel) {
            float* plane = reinterpret_cast<float*>(frame->data[channel]);
            for (int i = 0; i < frames; ++i)
                plane[i] = waiting[size_t(i) * size_t(channels) + size_t(channel)];
        }
        waiting.erase(waiting.begin(), waiting.begin() + long(frames) * channels);
        // The pts is the running count of sample frames. With 1024-frame frames, the third frame
        // gets 2048.
        frame->pts = samplesSent;
        samplesSent += frames;
        status = avcodec_send_frame(encoder, frame);
    }
    if (status < 0) {
        error = "AAC encoder: " + avErrorText(status);
        return false;
    }
    return writeEncodedPackets(encoder, stream, file, error);
}
