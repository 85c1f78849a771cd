// FramesFolder: where --frames-dir puts one PNG per frame ("frame_000000.png", ...), and the
// checks made on it before anything is drawn.
#pragma once

#include <string>

// Checks that `directory` exists or can be made, and takes files; false with the reason.
bool prepareFramesDirectory(const std::string& directory, std::string& error);
// Checks every frame file a render of `count` frames will write (canReplace); false with the
// first one that may not be replaced.
bool checkFrameFiles(const std::string& directory, long long count, std::string& error);
// Name of frame `frame`'s PNG in the frames folder.
std::string framePath(const std::string& directory, long long frame);
