// SegmentRun: the two cluster steps of tovrin-render beside a whole render: setting up one
// segment (its frames, label and file, or nothing to do when a finished one is there already)
// and the join command that makes the single video of all of them.
#pragma once

#include "RenderOptions.h"

#include <string>

// What a segment render does.
struct SegmentPlan {
    long long first = 0;  // frames [first, end) of the whole render
    long long end = 0;
    std::string label;    // the segment's label, written into its file
    bool finished = false; // its complete file is already there: nothing to render
    std::string finishedNote; // what to say then
};

// Plans segment options.segmentIndex of options.segmentCount (flight checked) and points
// options.outputFile at its file in the segments folder, video only; false with the reason.
bool planSegment(RenderOptions& options, SegmentPlan& plan, std::string& error);
// Runs --join: checks the segments, writes options.outputFile with `soundtrackFile` unless
// options.audio is off; returns the exit status (2 for bad segments, 1 for a failed write).
int joinCommand(const RenderOptions& options, const char* soundtrackFile);
