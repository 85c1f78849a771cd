// Numbers read from text given on a command line (the benchmark's and the video renderer's options):
// decimal text only (no hexadecimal, no spaces, no sign but a minus), and the whole text one number.
#pragma once

#include <string>

// Reads a finite decimal number that uses up the whole text ("30", "-1.5", "1e9"); false for an
// empty text, other characters, hexadecimal, infinity, NaN or a number beyond a double.
bool parseNumber(const std::string& text, double& value);
// Reads a whole number in decimal digits (an optional minus first) that uses up the whole text and
// fits in 64 bits; false for "29.97", "1e1", "0x10", " 64" and the like.
bool parseWholeNumber(const std::string& text, long long& value);
