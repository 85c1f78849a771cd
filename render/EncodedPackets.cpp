// Packets from an encoder into the muxer: time stamps rescaled from the encoder's time base to
// the stream's, then written in time order among the other stream's packets. Options an encoder
// left unused are read back from FFmpeg's dictionary.
#include "EncodedPackets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

AVCodecContext* newEncoder(const char* encoderName, const std::string& kind, const AVCodec*& codec, std::string& error)
{
    codec = avcodec_find_encoder_by_name(encoderName);
    if (codec == nullptr) {
        error = "this FFmpeg has no " + kind + " encoder (" + encoderName + ")";
        return nullptr;
    }
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    if (encoder == nullptr)
        error = "out of memory for the " + kind + " encoder";
    return encoder;
}

bool writeEncodedPackets(AVCodecContext* encoder, AVStream* stream, AVFormatContext* file, std::string& error)
{
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        error = "out of memory for an encoded packet";
        return false;
    }
    int status = 0;
    while ((status = avcodec_receive_packet(encoder, packet)) >= 0) {
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        status = av_interleaved_write_frame(file, packet); // takes the packet's data
        if (status < 0)
            break;
    }
    av_packet_free(&packet);
    // Needing more input, or drained at the end, is the normal way out.
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
        return true;
    error = avErrorText(status);
    return false;
}

std::string unusedOptions(const AVDictionary* options)
{
    std::string names;
    for (const AVDictionaryEntry* entry = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX); entry != nullptr;
         entry = av_dict_get(options, "", entry, AV_DICT_IGNORE_SUFFIX))
        names += (names.empty() ? "" : ", ") + std::string(entry->key);
    return names;
}

std::string avErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
