// DeepPng: RGB pictures of 16 bits a channel written as 16-bit PNG, for frames meant for grading.
#pragma once

#include <string>
#include <vector>

// Writes a top-down RGB image of 16-bit channels (rows packed, the machine's byte order) as a
// 16-bit RGB PNG under a temporary name, renamed onto `path` once complete; false with one line
// naming the file and the reason in `error`.
bool writeRgb16Png(const std::string& path, int width, int height, const std::vector<unsigned short>& rgb,
                   std::string& error);
