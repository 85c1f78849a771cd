// PNG output of the benchmark's reference frames: the window's back buffer read back with
// glReadPixels and written through Cairo.
#pragma once

#include <string>

// Reads width x height pixels of the window's back buffer (bound for reading by the caller's frame)
// and writes them top-down as an RGB PNG; leaves the pack alignment as it found it.
bool writeWindowPng(const std::string& path, int width, int height);
