// VideoFile: the MP4 that tovrin-render writes through FFmpeg's libraries: H.264 (libx264,
// yuv420p, BT.709 tags) from the window's RGB frames, and an optional AAC soundtrack.
// It writes exactly the path it is given; naming and renaming are the caller's.
#pragma once

#include <memory>
#include <string>

class AacTrack;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwsContext;

class VideoFile {
public:
    VideoFile();
    // Closes the file if it is still open, without finishing it.
    ~VideoFile();
    // One owner only: a copy would free the encoders and close the file twice.
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;
    VideoFile(VideoFile&& other) noexcept;
    VideoFile& operator=(VideoFile&& other) noexcept;

    // The file's comment, written with its header (before open).
    void describe(const std::string& comment);
    // The H.264 encoder and its settings at `fps`, as one word: equal words, equal streams.
    static std::string encoderSettings(int fps);

    // Creates `path` as MP4 for width x height frames (even sizes) at `fps`; with audioRate > 0
    // also an AAC stream of `audioChannels`. False with the reason in `error`.
    bool open(const std::string& path, int width, int height, int fps, int audioRate, int audioChannels,
              std::string& error);
    // Converts and encodes the next frame: RGB, 3 bytes a pixel, top row first.
    bool addFrame(const unsigned char* rgb, std::string& error);
    // Encodes interleaved float samples of the soundtrack.
    bool addAudio(const float* interleaved, int frames, std::string& error);
    // Drains both encoders and completes the file (index moved to the front for streaming);
    // refuses a file that holds no frame.
    bool finish(std::string& error);

private:
    // Adds the H.264 stream and its colour conversion.
    bool openVideo(int width, int height, int fps, std::string& error);
    // Closes the file and frees the encoders.
    void close();

    AVFormatContext* file = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;        // owned by `file`
    AVFrame* frame = nullptr;          // the yuv420p picture handed to the encoder
    SwsContext* converter = nullptr;   // RGB -> yuv420p, BT.709, limited range
    std::unique_ptr<AacTrack> audio;   // null without a soundtrack
    std::string comment;               // written into the file's metadata when not empty
    long long framesSent = 0;          // frames encoded so far: the next frame's time stamp
};
