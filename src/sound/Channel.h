// FMOD::Channel: handle of one playing voice of the sound layer's mixer.
// playSound hands it out; the ambience drops it and lets the voice play on its own.
#pragma once

namespace FMOD {

class Channel {
protected:
    // Channels are owned by the system that plays them and freed by its release.
    virtual ~Channel() = default;
};

} // namespace FMOD
