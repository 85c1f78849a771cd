// KeyFile: reads key poses from text: the key file a user writes, and a recording in
// camera.txt's format (camera_recorded.txt). Every fault is one line naming the file and line.
#pragma once

#include "FlightKey.h"

#include <string>
#include <vector>

// Key file: one key a line, `#` starts a comment, blank lines are skipped:
//   time x y z at X Y Z          (eye, and the point looked at)
//   time x y z yaw YAW PITCH     (eye, and the camera's angles in degrees)
// False with "FILE:LINE: reason" (or "FILE: reason") in `error`.
bool readKeyFile(const std::string& path, std::vector<FlightKey>& keys, std::string& error);
// Recording: `time x y z yaw pitch` a line, as record mode writes it; every sample a key.
bool readRecording(const std::string& path, std::vector<FlightKey>& keys, std::string& error);
