// PassFiles: --passes DIR: every render target of each frame drawn, as PNG files named after the
// target and the frame ("reflection_000012.png"), written by the same safe writer as the frames.
#pragma once

#include <string>
#include <vector>

// The file of target `id` (PassView's ids) of frame `frame` in `directory`.
std::string passPath(const std::string& directory, const char* id, long long frame);
// Checks that `directory` exists or can be made and that no file of `count` frames is one that
// may not be replaced; false with one line.
bool preparePassesDirectory(const std::string& directory, long long count, std::string& error);
// Writes every target of the frame just drawn; `finalPicture` is the window's picture (RGB,
// top row first, width x height). False with one line naming the file.
bool writePassFiles(const std::string& directory, long long frame, const std::vector<unsigned char>& finalPicture,
                    int width, int height, std::string& error);
