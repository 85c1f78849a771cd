// VideoFormat: the table. MP4 and Matroska hold H.264 (yuv420p, BT.709) and AAC, which both take
// as they are, so a join copies a segment's packets into either. A .mov is for editing: ProRes
// 422 HQ in 10 bits and PCM sound, nothing lost to the sound's encoder and every frame a key
// frame. A .webm is for browsers, which play only VP9 (or VP8, AV1) and Opus (or Vorbis) in it;
// Opus runs at 48 kHz, so the soundtrack is resampled for it.
#include "VideoFormat.h"

namespace {

const VideoFormat formats[] = {
    {".mp4", "mp4", true, "libx264", "H.264", "yuv420p", "aac", "AAC", 0, 160000, 51, 18, true},
    {".mkv", "matroska", false, "libx264", "H.264", "yuv420p", "aac", "AAC", 0, 160000, 51, 18, true},
    {".mov", "mov", true, "prores_ks", "ProRes 422 HQ", "yuv422p10le", "pcm_s16le", "PCM", 0, 0, 0, 0, false},
    {".webm", "webm", false, "libvpx-vp9", "VP9", "yuv420p", "libopus", "Opus", 48000, 128000, 63, 31, true},
};

bool endsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

const VideoFormat* videoFormatOf(const std::string& name, std::string& error)
{
    std::string endings;
    const size_t count = sizeof formats / sizeof formats[0];
    for (size_t i = 0; i < count; ++i) {
        if (endsWith(name, formats[i].extension))
            return &formats[i];
        endings += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + formats[i].extension;
    }
    error = "cannot write " + name + ": a video's name ends in " + endings + ", which says what it holds";
    return nullptr;
}

bool formatTakesQuality(const VideoFormat& format, const VideoQuality& quality, std::string& error)
{
    const std::string holder = std::string(format.videoName) + " (" + format.extension + ")";
    if (format.crfMost == 0 && !format.takesBitrate && (quality.crf >= 0 || quality.bitrate > 0)) {
        error = quality.option + ": " + holder + " has neither a quality number nor a bit rate; its profile sets both";
        return false;
    }
    if (quality.crf > format.crfMost) {
        error = quality.option + " " + std::to_string(quality.crf) + " is beyond " + holder +
                "'s scale of 0 (best) to " + std::to_string(format.crfMost);
        return false;
    }
    return true;
}

std::string extensionsHolding(const std::string& videoEncoder)
{
    std::string endings;
    for (const VideoFormat& format : formats)
        if (videoEncoder == format.videoEncoder)
            endings += (endings.empty() ? "" : " or ") + std::string(format.extension);
    return endings;
}

const VideoFormat* segmentFormatOf(const std::string& encoderSettings)
{
    const std::string encoder = encoderSettings.substr(0, encoderSettings.find(','));
    for (const VideoFormat& format : formats)
        if (encoder == format.videoEncoder)
            return &format;
    return nullptr;
}

bool isSegmentExtension(const std::string& extension)
{
    for (const VideoFormat& format : formats)
        if (extension == format.extension)
            return segmentFormatOf(format.videoEncoder) == &format;
    return false;
}

std::string formatContents(const VideoFormat& format, bool withSound)
{
    return std::string(format.videoName) + (withSound ? std::string(" and ") + format.soundName : ", no sound");
}
