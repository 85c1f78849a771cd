// SegmentJoin: makes one video of the segments an array of renders left in a folder. It checks that
// they form the whole frame range of one render (each complete, consecutive, none twice, the same
// size, fps, flight and encoder), copies their packets (H.264, ProRes or VP9) without decoding
// them, and encodes the soundtrack once for the whole length, as a single render does, so no seam
// shows or sounds.
#pragma once

#include "SegmentCheck.h"

#include <string>
#include <vector>

class PartialFile;
class Soundtrack;
class VideoOutput;
struct AVPacket;

class SegmentJoin {
public:
    // Reads and checks every segment file in `directory`; false with the reason in `error`.
    bool collect(const std::string& directory, std::string& error);
    // Writes the joined video into the temporary file of `file`, of the format its asked name
    // says, with `soundtrack` (may be null) from the first frame on.
    bool write(const PartialFile& file, Soundtrack* soundtrack, std::string& error);

    // The render the segments belong to (index and range are those of the first segment).
    const SegmentLabel& render() const { return segments.front().label; }
    int segmentCount() const { return int(segments.size()); }

private:
    // Checks that the collected segments fit together; false with the reason in `error`.
    bool checkFit(std::string& error) const;
    // Copies the packets of segment `index` into `output`, each with its frame's sound; `frames`
    // counts the frames of the whole written so far.
    bool copySegment(size_t index, AVPacket* packet, VideoOutput& output, long long& frames, std::string& error);

    std::string folder;
    std::vector<std::string> paths;        // the segment files, in frame order
    std::vector<SegmentContents> segments; // what each holds, in the same order
    long long decodeDelay = 0;             // the largest of the segments' B-frame delays, in frames
};
