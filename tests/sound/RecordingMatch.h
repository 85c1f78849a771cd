// How well a recording of a sound server follows the looping ambience: its level, and its loudness
// envelope matched against the loop's stretch by stretch between the gaps a busy machine leaves.
// Used by recording_matches_ambience for the end-to-end rows, and tested on made-up recordings.
#pragma once

#include "SoundFixtures.h"

#include <string>
#include <vector>

namespace tovrin_test {

class RecordingMatch {
public:
    // Matches interleaved samples at `rate` against the decoded loop.
    RecordingMatch(const std::vector<float>& recording, int channels, long rate, const DecodedAudio& loop);

    // Empty when the recording follows the loop: loud enough, and most of its time in stretches
    // that each follow the loop closely and follow one another in the loop's order. Otherwise the
    // reason, as a sentence.
    std::string failure() const;
    // One line of figures for the test's output.
    std::string summary() const;
    // Seconds into the loop where the recording's first matched stretch starts.
    double loopStart() const { return firstOffsetSeconds; }

private:
    double seconds = 0;          // length of the recording
    double level = 0;            // mean-square level, dBFS
    double loopLevel = 0;        // the loop's
    int gaps = 0;                // silent stretches (underruns) inside the recording
    double matchedSeconds = 0;   // time in stretches that follow the loop
    std::vector<double> stretchR; // best envelope correlation of each stretch long enough to match
    double firstOffsetSeconds = 0;
};

} // namespace tovrin_test
