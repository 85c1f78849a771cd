// What the video file's two encoders share: moving finished packets from an encoder into the
// MP4 muxer, the options an encoder did not take, and FFmpeg's error codes as text.
#pragma once

#include <string>

struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVStream;

// Writes every packet `encoder` has ready into `stream` of `file` (interleaved by time);
// false with the reason in `error` when the encoder or the file fails.
bool writeEncodedPackets(AVCodecContext* encoder, AVStream* stream, AVFormatContext* file, std::string& error);
// The options an encoder left in `options` after avcodec_open2 took what it knows ("crf, preset"),
// "" when it took them all.
std::string unusedOptions(const AVDictionary* options);
// FFmpeg's text for an error code (AVERROR(...)).
std::string avErrorText(int code);
