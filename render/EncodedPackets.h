// What the video file's two encoders share: moving finished packets from an encoder into the
// MP4 muxer, and FFmpeg's error codes as text for the one-line messages.
#pragma once

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVStream;

// Writes every packet `encoder` has ready into `stream` of `file` (interleaved by time);
// false with the reason in `error` when the encoder or the file fails.
bool writeEncodedPackets(AVCodecContext* encoder, AVStream* stream, AVFormatContext* file, std::string& error);
// FFmpeg's text for an error code (AVERROR(...)).
std::string avErrorText(int code);
