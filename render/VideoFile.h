// VideoFile: a render's video: the picture encoded in its format's codec (H.264, ProRes 422 HQ or
// VP9, BT.709 tags) from the window's RGB frames into a VideoOutput, with the soundtrack beside
// them when there is one.
// It writes the temporary file of the PartialFile it is given; renaming is the caller's.
#pragma once

#include "FrameRate.h"
#include "VideoFormat.h"

#include <memory>
#include <string>

class PartialFile;
class Soundtrack;
class VideoOutput;
struct AVCodecContext;
struct AVFrame;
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
    // The picture's quality (before open); the format's own when none is given.
    void setQuality(const VideoQuality& chosen);
    // The encoder of `format` and its settings at `fps` with `quality`, as one word: equal
    // words, equal streams.
    static std::string encoderSettings(const VideoFormat& format, const FrameRate& fps, const VideoQuality& quality);

    // Creates the temporary file of `file`, of the format its asked name says, for width x height
    // frames (even sizes) at `fps`, with the sound of `soundtrack` (null: none). False with the
    // reason in `error`.
    bool open(const PartialFile& file, int width, int height, const FrameRate& fps, Soundtrack* soundtrack,
              std::string& error);
    // Converts and encodes the next frame (RGB, 3 bytes a pixel, top row first) and its sound.
    bool addFrame(const unsigned char* rgb, std::string& error);
    // Drains both encoders and completes the file (index moved to the front for streaming);
    // refuses a file that holds no frame.
    bool finish(std::string& error);

private:
    // Opens the format's picture encoder for the output's video stream.
    bool openEncoder(int width, int height, const FrameRate& fps, std::string& error);
    // Sets up the encoder's picture (yuv420p, yuv422p10le) and the RGB to BT.709 conversion into it.
    bool openConversion(int width, int height, std::string& error);
    // Closes the file and frees the encoder.
    void close();

    std::unique_ptr<VideoOutput> output;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;          // the YUV picture handed to the encoder
    SwsContext* converter = nullptr;   // RGB -> YUV, BT.709, limited range
    std::string comment;               // written into the file's metadata when not empty
    VideoQuality quality;              // --crf or --bitrate, when given
    long long framesSent = 0;          // frames encoded so far: the next frame's time stamp
};
