// Storyboard: a whole flight on one sheet: small frames every few seconds in rows, each with its
// flight time (and the keys that fall on it) under it, written as one PNG by the safe writer.
#pragma once

#include <string>
#include <vector>

class Storyboard {
public:
    // Height of the caption strip under each frame, and the gap around cells, in pixels.
    static constexpr int kCaption = 18, kGap = 6;
    // Most frames on one sheet.
    static constexpr int kMostFrames = 400;

    // A sheet of `count` frames of `width` x `height`, in as many columns as keep it near 16:10.
    Storyboard(int width, int height, int count);

    // The flight times drawn: `from`, then every `every` seconds up to `to` (a small allowance
    // for times such as 0.1 that have no exact binary form).
    static std::vector<double> times(double from, double to, double every);

    // Top-left pixel of cell `index`'s frame on the sheet.
    int frameLeft(int index) const { return kGap + (index % columns) * (frameWidth + kGap); }
    int frameTop(int index) const { return kGap + (index / columns) * (frameHeight + kCaption + kGap); }
    int sheetWidth() const { return kGap + columns * (frameWidth + kGap); }
    int sheetHeight() const { return kGap + rows * (frameHeight + kCaption + kGap); }

    // Puts frame `index` (RGB, top row first) with its caption: the time, then `note`.
    void place(int index, double time, const std::vector<unsigned char>& rgb, const std::string& note);
    // Writes the sheet as a PNG; false with one line in `error`.
    bool write(const std::string& path, std::string& error) const;

private:
    int frameWidth, frameHeight, columns, rows;
    std::vector<unsigned char> sheet;  // RGB, top row first, white where nothing is placed
};

// The captions' key notes: for each time, "key N" (or "keys N, M") for the keys whose arrival
// is nearer to it than to any other time drawn, "" where none is.
std::vector<std::string> keyNotes(const std::vector<double>& times, const std::vector<double>& arrivals);
