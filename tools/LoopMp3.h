// MP3 encoding of a stereo loop with LAME, for make_ambience: joint-stereo VBR with a LAME tag,
// so that gapless decoders give back exactly the loop's frames.
#pragma once

#include "AmbienceSignal.h"

#include <vector>

namespace tovrin_tools {

// Encodes the loop as a joint-stereo VBR MP3. The LAME tag in the first frame records the
// encoder delay and padding, so gapless decoders give back exactly loopFrames frames.
// mp3 starts empty and receives the whole file; false if LAME fails.
bool encodeMp3(const LoopBuffer& mix, std::vector<unsigned char>& mp3);

} // namespace tovrin_tools
