// The sound layer's entry points: system creation through a replaceable back-end and the
// texts of the result codes that the manager prints.
#include "sound/SoundLayer.h"

#include "sound/SdlSystem.h"

#include <new>

namespace {

// Default back-end; nothrow new yields null instead of throwing when allocation fails, which
// FMOD_System_Create reports as FMOD_ERR_MEMORY.
FMOD::System* makeSdlSystem()
{
    return new (std::nothrow) SdlSystem();
}

// Starts on the SDL factory, so systems can be created without any call to setSoundSystemFactory.
SoundSystemFactory currentFactory = &makeSdlSystem;

} // namespace

void setSoundSystemFactory(SoundSystemFactory factory)
{
    // A null factory falls back to SDL, so currentFactory is never null and FMOD_System_Create
    // calls it without a check.
    currentFactory = factory != nullptr ? factory : &makeSdlSystem;
}

FMOD_RESULT FMOD_System_Create(FMOD::System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = currentFactory();
    // A factory returning null leaves *system null, so callers like SoundManager can test the
    // pointer as well as the result.
    return *system != nullptr ? FMOD_OK : FMOD_ERR_MEMORY;
}

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result) {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case FMOD_ERR_INVALID_HANDLE: return "The sound or channel handle is not one this system made.";
    case FMOD_ERR_UNINITIALIZED: return "The sound system is not initialized; call init first.";
    case FMOD_ERR_INITIALIZED: return "This setting can only be changed before init.";
    case FMOD_ERR_MEMORY: return "Not enough memory.";
    case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
    case FMOD_ERR_FILE_BAD: return "The sound file could not be read.";
    case FMOD_ERR_FORMAT: return "Unsupported file or audio format.";
    case FMOD_ERR_OUTPUT_NODRIVERS: return "No sound output device was found.";
    case FMOD_ERR_OUTPUT_INIT: return "The sound output device could not be opened.";
    case FMOD_ERR_CHANNEL_ALLOC: return "No free channel to play the sound on.";
    case FMOD_ERR_OUTPUT_CREATEBUFFER: return "The output device cannot play the requested speaker mode.";
    }
    // Any other int value, since the enum's underlying type is int, lands here, keeping the result
    // non-null.
    return "Unknown error.";
}
