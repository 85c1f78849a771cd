// SegmentLabel: what one segment of a flight render is (flight, frame range, size, fps, encoder
// settings), written into the segment's MP4 as its comment so that the join and a re-run of the
// array can tell a segment of this render from a stale or foreign one.
#pragma once

#include <string>

struct RenderOptions;

struct SegmentLabel {
    int index = 0;            // K of K/N
    int count = 0;            // N
    long long first = 0;      // first frame of the segment (frame k shows from + k / fps)
    long long end = 0;        // one past its last frame
    long long total = 0;      // frames of the whole render
    std::string flight;       // digest of the flight file's bytes
    std::string from;         // --from and --to as exact text, so equal means the same frames
    std::string to;
    int fps = 0;
    int width = 0;
    int height = 0;
    std::string encoder;      // the video encoder's settings

    // The segment's file name: "segment_0001_of_0003.mp4".
    std::string fileName() const;
    // One line of key=value words, as stored in the file.
    std::string text() const;
    // What differs between two labels in the fields all segments of one render share ("" if none).
    std::string differenceTo(const SegmentLabel& other) const;
};

// The label of segment `index` of `count` for the render `options` describe (flight checked),
// holding frames [index * F / count, (index + 1) * F / count) of its F frames.
SegmentLabel labelSegment(const RenderOptions& options, int index, int count, const std::string& encoder);
// Reads a label from its text; false if the text is not one.
bool parseSegmentLabel(const std::string& text, SegmentLabel& label);
// A short digest of a file's bytes (FNV-1a, 64 bits, hex); "" if it cannot be read.
std::string fileDigest(const std::string& path);
// True for a name labelSegment's fileName() could give (the join reads only those).
bool isSegmentFileName(const std::string& name);
