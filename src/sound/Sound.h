// FMOD::Sound: handle of one streamed sound file made by System::createStream.
// The stream decodes as it plays; it lives until the system that made it is released.
#pragma once

#include "sound/SoundTypes.h"

namespace FMOD {

class Sound {
public:
    // Repeats a looping sound this many more times after its first play (-1: forever, 0: once).
    virtual FMOD_RESULT setLoopCount(int loopCount) = 0;

protected:
    // Sounds are owned by the system that made them and freed by its release.
    virtual ~Sound() = default;
};

} // namespace FMOD
