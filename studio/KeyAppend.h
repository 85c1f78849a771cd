// KeyAppend: K in the studio: the current pose becomes a key line of the key file, at the
// timeline's time, the rest of the file (comments, blank lines, other keys) kept as it is.
#pragma once

#include <string>

// One key line: "time x y z yaw YAW PITCH".
std::string keyLine(double time, double x, double y, double z, double yaw, double pitch);
// The key file's text with `line` (whose time is `time`) placed among its keys: before the first
// key at a later time, in place of a key at the same time, else at the end.
std::string withKey(const std::string& text, double time, const std::string& line);
// Reads `path` (a missing file is empty), places the key and writes it whole; false with one line.
bool appendKey(const std::string& path, double time, const std::string& line, std::string& error);
