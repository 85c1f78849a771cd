// TextLines: a text file read line by line within bounds, for every reader of the project's own
// text formats (the flight file, key files). It never waits and never reads without end: the file
// is opened without blocking and must be a regular file (a FIFO, a device such as /dev/zero or a
// directory is refused unread), it may hold at most a given number of bytes, and a line longer
// than its limit is cut and marked rather than kept whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct TextLimits {
    long long mostBytes = 0;   // the file's largest size
    size_t mostLineBytes = 0;  // a line's longest text, without its line end
};

struct TextLine {
    long number = 0;       // counted from 1
    std::string text;      // without "\n" or "\r\n"; cut to mostLineBytes when too long
    std::string problem;   // "" or why the line cannot be read as text: too long, a byte-order mark
};

// Called with each line in order; returning false stops the reading.
typedef std::function<bool(const TextLine&)> LineReader;

// Reads the file at `path` through `reader`; false with the reason alone in `error` ("No such
// file or directory", "it is not a regular file", "it is larger than 1 GiB", a failed read), for
// the caller to put after its own words. `digest`, when given, receives textDigest of the bytes.
bool readTextLines(const std::string& path, const TextLimits& limits, const LineReader& reader, std::string& error,
                   std::string* digest = nullptr);
// The same over text in memory (tests, fuzzers); the size limit applies as to a file.
bool readTextLinesOf(const std::string& text, const TextLimits& limits, const LineReader& reader, std::string& error);
// A short digest of bytes (FNV-1a, 64 bits, as 16 hex digits): equal for equal bytes.
std::string textDigest(const std::string& bytes);
// Sizes as messages give them: "1 GiB", "64 KiB", "300 bytes".
std::string byteCountText(long long bytes);
