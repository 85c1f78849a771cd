// VideoOutput: the one kind of video file tovrin-render writes, whoever fills it (the encoder of a
// render, the join of segments): the container, its streams and comment, the packets in time
// order, the soundtrack beside the frames, the trailer and a checked close.
#pragma once

#include <memory>
#include <string>

#include "FrameRate.h"

class SoundStream;
struct VideoFormat;
class Soundtrack;
struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

class VideoOutput {
public:
    // Sets FFmpeg's log level: the encoders' statistics would bury the progress lines; errors show.
    VideoOutput();
    // Closes the file if it is still open, without finishing it.
    ~VideoOutput();
    // One owner only: a copy would close the file twice.
    VideoOutput(const VideoOutput&) = delete;
    VideoOutput& operator=(const VideoOutput&) = delete;

    // Sets up the file `path` (callers write under a temporary name) of the format `target`'s
    // name asks for (VideoFormat), holding the comment (may be empty); streams are added next.
    // False with the reason in `error`.
    bool create(const std::string& path, const std::string& target, const std::string& comment, std::string& error);
    // Adds the video stream of `fps` frames a second (time base D/N for fps N/D); null with the
    // reason in `error`.
    AVStream* addVideoStream(const FrameRate& fps, std::string& error);
    // Adds the soundtrack's stream in the format's sound codec (null: a video without sound); its sound is then encoded
    // frame by frame through addSoundOfFrame, the same stretch for a frame however the video is made.
    bool addSoundtrack(Soundtrack* soundtrack, std::string& error);
    // Creates the file and writes its header; after it only packets go in.
    bool begin(std::string& error);
    // Writes a packet of the video stream (time stamps counted in frames), interleaved by time.
    bool writePacket(AVPacket* packet, std::string& error);
    // Writes every packet `encoder` has ready into the video stream.
    bool writeEncoded(AVCodecContext* encoder, std::string& error);
    // Encodes the soundtrack's stretch that plays during video frame `frame` (counted from 0).
    bool addSoundOfFrame(long long frame, std::string& error);
    // Drains the sound, writes the trailer (the index goes to the front) and closes the file, every
    // step checked; false with the system's reason in `error`.
    bool finish(std::string& error);

    AVFormatContext* muxer() const { return file; }
    // The row of the file's format (after create).
    const VideoFormat& videoFormat() const { return *format; }

private:
    // Closes the file and frees the muxer.
    void close();

    AVFormatContext* file = nullptr;
    AVStream* video = nullptr;         // owned by `file`
    std::unique_ptr<SoundStream> audio; // null without a soundtrack
    Soundtrack* soundtrack = nullptr;  // where the sound comes from (not owned)
    std::string path;
    const VideoFormat* format = nullptr;
    FrameRate fps;
};
