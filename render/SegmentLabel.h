// SegmentLabel: what one segment of a flight render is (flight, frame range, size, fps, encoder
// settings), written into the segment's MP4 as its comment so that the join and a re-run of the
// array can tell a segment of this render from a stale or foreign one. The label's one writer
// (text) and one reader (parseSegmentLabel) are here; a label is input like any other file, so
// the reader checks every field against the rules the writer's render followed.
#pragma once

#include "FrameRate.h"

#include <string>

struct RenderOptions;

struct SegmentLabel {
    int index = 0;            // K of K/N
    int count = 0;            // N
    long long first = 0;      // first frame of the segment (frame k shows from + k * D / N at fps N/D)
    long long end = 0;        // one past its last frame
    long long total = 0;      // frames of the whole render
    std::string flight;       // digest of the flight file's bytes (16 hex digits)
    double from = 0.0;        // --from and --to, written exactly, so equal means the same frames
    double to = 0.0;
    FrameRate fps;            // "fps=30" or "fps=30000/1001"
    int width = 0;
    int height = 0;
    std::string encoder;      // the video encoder's settings

    // The segment's file name: "segment_0001_of_0003.mp4".
    std::string fileName() const;
    // One line of key=value words, as stored in the file:
    //   tovrin-render-segment=K/N frames=FIRST-END/TOTAL flight=DIGEST from=S to=S fps=F size=WxH encoder=E
    std::string text() const;
    // What differs between two labels in the fields all segments of one render share ("" if none).
    std::string differenceTo(const SegmentLabel& other) const;
};

// The label of segment `index` of `count` for the render `options` describe (flight checked, so
// its digest is known), holding frames [index * F / count, (index + 1) * F / count) of its F frames.
SegmentLabel labelSegment(const RenderOptions& options, int index, int count, const std::string& encoder);
// Reads a label from its text. Every field is checked: each word once, whole numbers and seconds
// by foundation/NumberText's rule, K/N as --segment takes it, fps and size as --fps and --size
// take them, the frame range the one labelSegment gives, the total the one from, to and fps make.
// False with the first fault in `problem` ("fps=0 is not a rate from 1 to 1000: ...").
bool parseSegmentLabel(const std::string& text, SegmentLabel& label, std::string& problem);
// True for a name labelSegment's fileName() could give (the join reads only those).
bool isSegmentFileName(const std::string& name);
