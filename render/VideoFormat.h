// VideoFormat: the kinds of video file tovrin-render writes, one row each, chosen by the ending
// of the video's name, so that a name always says what the file holds: the container and the
// encoders of its picture and sound, and the quality settings the picture's encoder has.
#pragma once

#include <string>

struct VideoFormat {
    const char* extension;    // the name's ending, with its dot
    const char* muxer;        // libavformat's name of the container
    bool indexFirst;          // the index goes to the front when the file is complete (MP4's faststart)
    const char* videoEncoder; // libavcodec's name of the picture's encoder
    const char* videoName;    // the picture's codec as messages name it
    const char* pixelFormat;  // libavutil's name of the encoded picture's pixel format
    const char* soundEncoder; // libavcodec's name of the sound's encoder
    const char* soundName;    // the sound's codec as messages name it
    int soundRate;            // samples a second the sound is encoded at; 0: the soundtrack's own
    long long soundBitRate;   // bits a second of the sound; 0: none to choose (PCM)
    int crfMost;              // the largest --crf (0 the best); 0: the encoder has no quality number
    int crfDefault;           // the quality number used when neither --crf nor --bitrate is given
    bool takesBitrate;        // the encoder can aim at a --bitrate
};

// The picture's quality a user chose: a quality number or a bit rate, at most one of them.
struct VideoQuality {
    int crf = -1;            // -1: not given
    long long bitrate = 0;   // bits a second; 0: not given
    std::string option;      // the option as given ("--crf", "--quality" or "--bitrate"), for messages
};

// The row for a video named `name` (a temporary name's ".<random>.partial" is not part of it);
// null, with one line naming the endings there are, when no row writes such a file.
const VideoFormat* videoFormatOf(const std::string& name, std::string& error);
// Whether `format`'s encoder takes `quality`; false with one line saying why not in `error`
// (ProRes has neither a quality number nor a bit rate, a --crf beyond the encoder's scale).
bool formatTakesQuality(const VideoFormat& format, const VideoQuality& quality, std::string& error);
// The endings of the formats whose picture `videoEncoder` makes: ".mp4 or .mkv".
std::string extensionsHolding(const std::string& videoEncoder);
// The row segments of a render whose picture `encoderSettings` describe are written in (the label's
// encoder word, "libx264,preset:..." or just the encoder's name): the first container of the table
// that takes that picture as it is, .mp4 for H.264, .mov for ProRes, .webm for VP9; null for an
// encoder of no row.
const VideoFormat* segmentFormatOf(const std::string& encoderSettings);
// Whether `extension` (".webm") is the ending of a segment's container, as segmentFormatOf gives them.
bool isSegmentExtension(const std::string& extension);
// What a file of `format` holds, for the lines that name it: "H.264 and AAC", "VP9, no sound".
std::string formatContents(const VideoFormat& format, bool withSound);
