// FramesFolder: where --frames-dir puts one PNG per frame ("frame_000000.png", ...), the checks
// made on it before anything is drawn, and the label that ties its frames to one render while
// that render is unfinished, so that running the same command again goes on from its first
// missing frame (a frame file is complete once it has its name: it is renamed onto it).
#pragma once

#include <string>

// Checks that `directory` exists or can be made, and takes files; false with the reason.
bool prepareFramesDirectory(const std::string& directory, std::string& error);
// Checks every frame file a render of `count` frames will write (canReplace); false with the
// first one that may not be replaced.
bool checkFrameFiles(const std::string& directory, long long count, std::string& error);
// Name of frame `frame`'s PNG in the frames folder.
std::string framePath(const std::string& directory, long long frame);

// Takes the frames folder for the render `label` names (the frames' render label): when the folder
// holds the label of this very render, `next` is its first missing frame of `count`, else 0 (a
// folder without one holds no unfinished render). Writes the label. False with one line in
// `error`: `foreign` is set when the folder holds another unfinished render.
bool resumeFramesDirectory(const std::string& directory, const std::string& label, long long count, long long& next,
                           std::string& error, bool& foreign);
// Removes the label once the render is complete.
void finishFramesDirectory(const std::string& directory);
