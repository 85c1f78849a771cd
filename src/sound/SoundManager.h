// SoundManager: owner of the sound system and starter of the looping jungle ambience.
// Created by the entry point before the frame loop and deleted after it; the ambience then
// plays on the sound layer's own threads while frames are drawn.
#pragma once

#include "sound/SoundLayer.h"

class SoundManager {
public:
    // Brings up the sound system with the fixed device queries and settings; never fails visibly.
    SoundManager();
    // Releases the sound system, and with it every stream and channel.
    virtual ~SoundManager();

    FMOD::System* system = nullptr;                          // the sound system; owned
    FMOD_RESULT result = FMOD_OK;                            // result of the last reported call
    unsigned int version = 0;                                // version number the layer reports
    int numDrivers = 0;                                      // number of output devices
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;  // speaker layout of driver 0
    FMOD_CAPS caps = 0;                                      // capability bits of driver 0
    char driverName[256] = {};                               // zero-terminated name of driver 0

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
};

// The one sound manager; set by the entry point right after construction.
extern SoundManager* soundManager;

// Opens "sounds/jungleNoise.mp3" as a looping 2D stream and starts it on a free channel.
void startAmbientSound();
