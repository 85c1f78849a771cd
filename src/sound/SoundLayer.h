// The sound layer's entry points: creating a system, the text of a result, and the choice of
// back-end (SDL output with mpg123 decoding unless another factory is installed).
#pragma once

#include "sound/Channel.h"
#include "sound/Sound.h"
#include "sound/SoundTypes.h"
#include "sound/System.h"

// Makes a new sound system with the current back-end and stores it in *system.
FMOD_RESULT FMOD_System_Create(FMOD::System** system);
// A short English text for a result code (never null).
const char* FMOD_ErrorString(FMOD_RESULT result);

// Makes a system object for FMOD_System_Create; null means out of memory.
using SoundSystemFactory = FMOD::System* (*)();
// Replaces the back-end FMOD_System_Create uses; null restores SDL with mpg123.
void setSoundSystemFactory(SoundSystemFactory factory);
