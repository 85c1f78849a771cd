// SdlSystem: the sound layer's default back-end. Drivers are SDL's audio output devices;
// streams decode with libmpg123 and a software mixer feeds SDL's audio thread, or, with the
// no-sound output, a thread of its own that plays in real time to nowhere.
#pragma once

#include "sound/DspBufferSize.h"
#include "sound/System.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Mp3Stream;
class PlaybackChannel;

class SdlSystem : public FMOD::System {
public:
    // Starts SDL's audio subsystem; without it the system has no drivers but still works.
    SdlSystem();

    FMOD_RESULT getVersion(unsigned int* version) override;
    FMOD_RESULT getNumDrivers(int* numDrivers) override;
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output) override;
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* minFrequency, int* maxFrequency,
                              FMOD_SPEAKERMODE* controlPanelSpeakerMode) override;
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakerMode) override;
    FMOD_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers) override;
    FMOD_RESULT getDriverInfo(int id, char* name, int nameLength, FMOD_GUID* guid) override;
    FMOD_RESULT setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT format, int numOutputChannels,
                                  int maxInputChannels, FMOD_DSP_RESAMPLER resampleMethod) override;
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData) override;
    FMOD_RESULT createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exInfo,
                             FMOD::Sound** sound) override;
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelId, FMOD::Sound* sound, bool paused,
                          FMOD::Channel** channel) override;
    FMOD_RESULT release() override;

    // Frames of the device buffer SDL opened (0 while no device is open).
    std::uint16_t deviceBufferFrames() const { return openedFrames; }

private:
    ~SdlSystem() override;
    // Number of SDL output devices (0 without SDL audio or with the no-sound output).
    int driverCount() const;
    // Opens SDL's device for driver 0 and starts its audio thread.
    FMOD_RESULT openDevice();
    // Starts the real-time thread that mixes to nowhere.
    void startNowhereThread();
    // Mixes `frames` frames of every playing voice into mixBuffer (called on the audio thread).
    void mix(int frames);
    // SDL's audio callback: mixes and converts into the device's buffer.
    static void fillDevice(void* system, std::uint8_t* stream, int length);

    bool sdlReady = false;                                   // SDL's audio subsystem started
    bool initialized = false;                                // init succeeded
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;     // where the mix goes
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;  // layout of the mix
    DspBufferSize buffers;                                   // mixer buffer length and count
    int sampleRate = 48000;                                  // mixer rate
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;      // device sample format
    int numOutputChannels = 0;                               // 0: from the speaker mode
    int maxInputChannels = 0;                                // 0: no limit beyond stereo
    int outChannels = 2;                                     // channels of the opened output

    std::uint32_t device = 0;                  // the SDL device; 0 when none is open
    std::uint16_t openedFrames = 0;            // frames of the opened device's buffer
    std::thread nowhereThread;                 // mixes in real time with the no-sound output
    std::mutex mixLock;                        // guards voices and sounds against the audio thread
    std::condition_variable stopSignal;        // wakes the no-sound thread for release
    bool stopping = false;                     // release asked the no-sound thread to end
    std::vector<float> mixBuffer;              // one buffer of the float mix
    std::vector<Mp3Stream*> sounds;            // every stream made, owned until release
    std::vector<PlaybackChannel*> voices;      // maxChannels slots; null when free
};
