// PNG output of the benchmark: RGB images (the chart) and the window's back buffer read back
// with glReadPixels (reference frames).
#pragma once

#include <string>
#include <vector>

// Writes a top-down RGB image (3 bytes per pixel, rows packed); false if the file cannot be written.
bool writeRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
// Reads width x height pixels of the window's back buffer (bound for reading by the caller's frame)
// and writes them top-down as RGB; leaves the pack alignment as it found it.
bool writeWindowPng(const std::string& path, int width, int height);
