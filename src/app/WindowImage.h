// WindowImage: the finished frame read back from the window, and RGB images written as PNG.
// The benchmark's reference frames and charts and the video renderer's frames go through here.
#pragma once

#include "app/PictureViewport.h"

#include <string>
#include <vector>

// Reads the rectangle `area` of the window's back buffer (the frame just drawn, before its swap)
// as RGB, 3 bytes a pixel, top row first; leaves the pack alignment and read buffer as it found them.
std::vector<unsigned char> readWindowRgb(const Viewport& area);
// The same at 16 bits a channel (GL_UNSIGNED_SHORT): 0 to 65535, in the machine's byte order. A
// window of 8 bits a channel reads as its values times 257.
std::vector<unsigned short> readWindowRgb16(const Viewport& area);
// Writes a top-down RGB image (rows packed) as PNG under a temporary name, renamed onto `path`
// once complete; false with one line naming the file and the reason in `error`.
bool writeRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
                 std::string& error);
// The same for callers that only need to know whether it worked.
bool writeRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
