// What the video file's two encoders share: finding an encoder, moving finished packets from it
// into the muxer, the options an encoder did not take, and FFmpeg's error codes as text.
#pragma once

#include <string>

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVStream;

// A new context of FFmpeg's encoder `encoderName` (for `kind`, e.g. "H.264", in the messages), its
// codec in `codec`; null with the reason in `error` when this FFmpeg lacks it or memory runs out.
AVCodecContext* newEncoder(const char* encoderName, const std::string& kind, const AVCodec*& codec, std::string& error);
// Writes every packet `encoder` has ready into `stream` of `file` (interleaved by time);
// false with the reason in `error` when the encoder or the file fails.
bool writeEncodedPackets(AVCodecContext* encoder, AVStream* stream, AVFormatContext* file, std::string& error);
// The options an encoder left in `options` after avcodec_open2 took what it knows ("crf, preset"),
// "" when it took them all.
std::string unusedOptions(const AVDictionary* options);
// FFmpeg's text for an error code (AVERROR(...)).
std::string avErrorText(int code);
