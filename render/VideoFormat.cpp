// VideoFormat: the table. Each row holds H.264 video (yuv420p, BT.709) and AAC sound, which every
// container here takes as they are: a join copies a segment's packets into any of them.
#include "VideoFormat.h"

namespace {

const VideoFormat formats[] = {
    {".mp4", "mp4", true},
    {".mkv", "matroska", false},
};

bool endsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

const VideoFormat* videoFormatOf(const std::string& name, std::string& error)
{
    std::string endings;
    for (const VideoFormat& format : formats) {
        if (endsWith(name, format.extension))
            return &format;
        endings += (endings.empty() ? "" : " or ") + std::string(format.extension);
    }
    error = "cannot write " + name + ": a video's name ends in " + endings + ", which says what it holds";
    return nullptr;
}
