// SegmentCheck: reads back a finished segment file and says whether it is whole: its label, an
// stream of the labelled codec, size and fps, starting on a key frame, holding every labelled frame,
// each of which decodes.
// The join checks each segment with it, and a re-run of the array skips a segment that passes.
#pragma once

#include "SegmentLabel.h"

#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;

struct SegmentContents {
    SegmentLabel label;
    std::vector<unsigned char> codecSetup; // the stream's parameter sets (extradata; H.264's SPS and PPS)
    long long firstDts = 0;                // decoding time of its first packet, in the stream's time base
    // The file, still open and back at its first packet, for the join to copy from.
    std::shared_ptr<AVFormatContext> file;
};

// Reads `path` through and checks it against its own label; false with the reason in `error`.
// A whole segment stays open in `contents.file`, read again from its start.
bool checkSegmentFile(const std::string& path, SegmentContents& contents, std::string& error);
