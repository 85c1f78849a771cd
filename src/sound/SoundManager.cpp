// SoundManager: brings up the sound system with a fixed sequence of driver queries and
// settings before the frame loop, starts the jungle ambience, and shuts sound down at exit.
// Every failure is printed to standard output and start-up goes on: sound never stops the program.
#include "sound/SoundManager.h"

#include <cstdio>
#include <cstring>

SoundManager* soundManager = nullptr;

namespace {

constexpr unsigned int requiredVersion = 0x43207;  // 4.32.07, the oldest layer accepted
constexpr int channelCount = 100;                  // voices the mixer is set up for
constexpr const char* ambiencePath = "sounds/jungleNoise.mp3";
constexpr int ambienceRepeats = 10;                // plays 11 times in a row, then silence

// Stores the result of a call and prints it if it failed; the caller always goes on.
void report(SoundManager& manager, FMOD_RESULT result)
{
    manager.result = result;
    if (result != FMOD_OK)
        printf("FMOD error! (%d) %s\n", result, FMOD_ErrorString(result));
}

} // namespace

SoundManager::SoundManager()
{
    report(*this, FMOD_System_Create(&system));
    // Without a system object no call can be made; each step would only fail anyway.
    if (system == nullptr)
        return;
    report(*this, system->getVersion(&version));
    if (version < requiredVersion)
        printf("Error!  You are using an old version of FMOD %08x.  This program requires %08x\n", version,
               requiredVersion);

    report(*this, system->getNumDrivers(&numDrivers));
    if (numDrivers == 0) {
        // No device: everything still runs, mixed to nowhere.
        report(*this, system->setOutput(FMOD_OUTPUTTYPE_NOSOUND));
    } else {
        // Mix for the speaker layout the user chose for the first device.
        report(*this, system->getDriverCaps(0, &caps, nullptr, nullptr, &speakerMode));
        report(*this, system->setSpeakerMode(speakerMode));
        // Emulated devices have high latency; larger buffers keep them from stuttering.
        if (caps & FMOD_CAPS_HARDWARE_EMULATED)
            report(*this, system->setDSPBufferSize(1024, 10));
        report(*this, system->getDriverInfo(0, driverName, sizeof driverName, nullptr));
        // SigmaTel drivers play the default mixer format badly; float at 48 kHz suits them.
        if (strstr(driverName, "SigmaTel") != nullptr)
            report(*this, system->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0,
                                                    FMOD_DSP_RESAMPLER_LINEAR));
    }

    // The first init is stored but not printed: only a speaker layout the device cannot serve is retried.
    result = system->init(channelCount, FMOD_INIT_NORMAL, nullptr);
    if (result == FMOD_ERR_OUTPUT_CREATEBUFFER) {
        report(*this, system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO));
        report(*this, system->init(channelCount, FMOD_INIT_NORMAL, nullptr));
    }
}

SoundManager::~SoundManager()
{
    if (system != nullptr)
        system->release();
}

void startAmbientSound()
{
    FMOD::System* system = soundManager->system;
    if (system == nullptr)
        return;
    FMOD::Sound* sound = nullptr;
    report(*soundManager, system->createStream(ambiencePath, FMOD_LOOP_NORMAL | FMOD_2D | FMOD_HARDWARE, nullptr,
                                               &sound));
    // A stream that was not created has nothing to loop or play.
    if (soundManager->result != FMOD_OK || sound == nullptr)
        return;
    sound->setLoopCount(ambienceRepeats);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
}
