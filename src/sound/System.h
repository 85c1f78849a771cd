// FMOD::System: the sound system the ambience plays through: output driver queries, mixer
// settings, init, streams and playback. FMOD_System_Create makes one (SDL and mpg123 by default).
#pragma once

#include "sound/Channel.h"
#include "sound/Sound.h"
#include "sound/SoundTypes.h"

namespace FMOD {

class System {
public:
    // Version number of the layer.
    virtual FMOD_RESULT getVersion(unsigned int* version) = 0;
    // Number of output drivers (0 when there is no device).
    virtual FMOD_RESULT getNumDrivers(int* numDrivers) = 0;
    // Chooses where the mix goes; only before init.
    virtual FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output) = 0;
    // Capability bits, frequency range and speaker layout of a driver; null outputs are skipped.
    virtual FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* minFrequency, int* maxFrequency,
                                      FMOD_SPEAKERMODE* controlPanelSpeakerMode) = 0;
    // Speaker layout to mix for; only before init.
    virtual FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakerMode) = 0;
    // Device buffer length in sample frames and number of buffers; only before init.
    virtual FMOD_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers) = 0;
    // Zero-terminated name of a driver, cut to nameLength bytes; a null guid is skipped.
    virtual FMOD_RESULT getDriverInfo(int id, char* name, int nameLength, FMOD_GUID* guid) = 0;
    // Mixer rate, sample format, output channels (0: from the speaker mode), input channels
    // (0: default) and resampler; only before init.
    virtual FMOD_RESULT setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT format, int numOutputChannels,
                                          int maxInputChannels, FMOD_DSP_RESAMPLER resampleMethod) = 0;
    // Opens the output and starts mixing with up to maxChannels voices.
    virtual FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData) = 0;
    // Opens a sound file for decoding while it plays; exInfo must be null.
    virtual FMOD_RESULT createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exInfo,
                                     Sound** sound) = 0;
    // Starts a sound on a channel (FMOD_CHANNEL_FREE: any free one); channel may be null.
    virtual FMOD_RESULT playSound(FMOD_CHANNELINDEX channelId, Sound* sound, bool paused,
                                  Channel** channel) = 0;
    // Stops playback, joins the mixer's threads and frees the system with its sounds and channels.
    virtual FMOD_RESULT release() = 0;

protected:
    // Only release ends a system.
    virtual ~System() = default;
};

} // namespace FMOD
