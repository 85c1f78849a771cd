// AacTrack: the video file's soundtrack stream. Takes interleaved float samples as they come,
// cuts them into the AAC encoder's frames (planar), and hands the packets to the muxer.
#pragma once

#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;

class AacTrack {
public:
    AacTrack() = default;
    ~AacTrack();
    // One owner only: a copy would free the encoder and its frame twice.
    AacTrack(const AacTrack&) = delete;
    AacTrack& operator=(const AacTrack&) = delete;
    AacTrack(AacTrack&& other) noexcept;
    AacTrack& operator=(AacTrack&& other) noexcept;
    // Adds an AAC stream of `channels` at `rate` samples per second to `file` (before its header).
    bool open(AVFormatContext* file, int rate, int channels, std::string& error);
    // Encodes `frames` interleaved sample frames (whole encoder frames; the rest waits).
    bool add(const float* interleaved, int frames, std::string& error);
    // Encodes what waits (a short last frame) and drains the encoder.
    bool finish(std::string& error);

private:
    // Encodes the first `frames` waiting sample frames as one encoder frame.
    bool encodeWaiting(int frames, std::string& error);

    AVFormatContext* file = nullptr;   // the muxer (not owned)
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;        // owned by the muxer
    AVFrame* frame = nullptr;          // reused for every encoder frame
    std::vector<float> waiting;        // interleaved samples not yet encoded
    int channels = 0;
    long long samplesSent = 0;         // sample frames encoded so far: the next frame's time stamp
};
