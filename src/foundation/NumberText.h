// Numbers read from text given on a command line (the benchmark's and the video renderer's options):
// the whole text must be one finite number.
#pragma once

#include <string>

// Reads a finite number that must use up the whole text; false for an empty text, trailing
// characters, infinity or NaN.
bool parseNumber(const std::string& text, double& value);
