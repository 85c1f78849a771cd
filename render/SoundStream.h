// SoundStream: the video file's sound stream. Takes the soundtrack's interleaved float samples as
// they come, converts them to what the format's encoder takes (its sample layout and, for Opus,
// 48 kHz), cuts them into the encoder's frames and hands the packets to the muxer.
#pragma once

#include <string>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwrContext;
struct VideoFormat;

class SoundStream {
public:
    SoundStream() = default;
    ~SoundStream();
    // One owner only: a copy would free the encoder, the converter and its buffers twice.
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;
    // Adds a stream of `format`'s sound encoder to `file` (before its header) for a soundtrack of
    // `channels` at `rate` samples per second.
    bool open(AVFormatContext* file, const VideoFormat& format, int rate, int channels, std::string& error);
    // Converts and encodes `frames` interleaved sample frames (whole encoder frames; the rest waits).
    bool add(const float* interleaved, int frames, std::string& error);
    // Takes the converter's last samples, encodes what waits (a short last frame) and drains the encoder.
    bool finish(std::string& error);

private:
    // Passes `frames` sample frames (null: the converter's last ones) through the converter into
    // the waiting samples.
    bool convert(const float* interleaved, int frames, std::string& error);
    // Encodes the first `frames` waiting sample frames as one encoder frame.
    bool encodeWaiting(int frames, std::string& error);

    AVFormatContext* file = nullptr;   // the muxer (not owned)
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;        // owned by the muxer
    AVFrame* frame = nullptr;          // reused for every encoder frame
    SwrContext* converter = nullptr;   // soundtrack samples to the encoder's
    AVAudioFifo* waiting = nullptr;    // converted samples not yet encoded
    std::string name;                  // the codec as messages name it ("AAC")
    int frameSize = 0;                 // sample frames of one encoder frame
    long long samplesSent = 0;         // sample frames encoded so far: the next frame's time stamp
};
