// VideoFormat: the kinds of video file tovrin-render writes, one row each, chosen by the ending
// of the video's name, so that a name always says what the file holds.
#pragma once

#include <string>

struct VideoFormat {
    const char* extension; // the name's ending, with its dot
    const char* muxer;     // libavformat's name of the container
    bool indexFirst;       // the index goes to the front when the file is complete (MP4's faststart)
};

// The row for a video named `name` (a temporary name's ".<random>.partial" is not part of it);
// null, with one line naming the endings there are, when no row writes such a file.
const VideoFormat* videoFormatOf(const std::string& name, std::string& error);
