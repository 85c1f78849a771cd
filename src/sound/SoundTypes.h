// Result codes, enumerations and constants of the sound layer that plays the ambience.
// The values the start-up sequence passes are fixed here; everything else is our own numbering.
#pragma once

// Result of every sound-layer call (32-bit); FMOD_ErrorString gives its text.
enum FMOD_RESULT : int {
    FMOD_OK = 0,                        // success
    FMOD_ERR_INVALID_PARAM = 1,         // an argument is out of range or a needed pointer is null
    FMOD_ERR_INVALID_HANDLE = 2,        // a sound or channel handle that this system did not make
    FMOD_ERR_UNINITIALIZED = 3,         // the call needs init to have succeeded first
    FMOD_ERR_INITIALIZED = 4,           // the call is only allowed before init
    FMOD_ERR_MEMORY = 5,                // out of memory
    FMOD_ERR_FILE_NOTFOUND = 6,         // the sound file does not exist or cannot be opened
    FMOD_ERR_FILE_BAD = 7,              // the sound file could not be read
    FMOD_ERR_FORMAT = 8,                // the file or the requested sample format is not supported
    FMOD_ERR_OUTPUT_NODRIVERS = 9,      // no output device to play on
    FMOD_ERR_OUTPUT_INIT = 10,          // the output device could not be opened
    FMOD_ERR_CHANNEL_ALLOC = 11,        // every channel is busy
    FMOD_ERR_OUTPUT_CREATEBUFFER = 58,  // the device cannot serve the requested speaker layout
};

// Where the mixed sound goes.
enum FMOD_OUTPUTTYPE : int {
    FMOD_OUTPUTTYPE_AUTODETECT = 0,  // SDL's audio output (the default)
    FMOD_OUTPUTTYPE_NOSOUND = 2,     // mix and play in real time to nowhere
};

// Speaker layout of the mix; the number of output channels follows from it.
enum FMOD_SPEAKERMODE : int {
    FMOD_SPEAKERMODE_MONO = 1,      // 1 channel
    FMOD_SPEAKERMODE_STEREO = 2,    // 2 channels
    FMOD_SPEAKERMODE_QUAD = 3,      // 4 channels
    FMOD_SPEAKERMODE_SURROUND = 4,  // 5 channels
    FMOD_SPEAKERMODE_5POINT1 = 5,   // 6 channels
    FMOD_SPEAKERMODE_7POINT1 = 6,   // 8 channels
};

// Sample format of the software mixer's output.
enum FMOD_SOUND_FORMAT : int {
    FMOD_SOUND_FORMAT_PCM16 = 2,     // signed 16-bit integers
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,  // 32-bit floats in [-1, 1]
};

// How streams are converted to the mixer's sample rate; the SDL back-end checks the value and
// converts every rate with SDL's band-limited audio stream.
enum FMOD_DSP_RESAMPLER : int {
    FMOD_DSP_RESAMPLER_NOINTERP = 0,  // nearest sample
    FMOD_DSP_RESAMPLER_LINEAR = 1,    // linear interpolation between neighbouring samples
};

// Channel index for playSound.
enum FMOD_CHANNELINDEX : int {
    FMOD_CHANNEL_FREE = -1,  // pick any free channel
};

// Capability bits of an output driver.
typedef unsigned int FMOD_CAPS;
// Flags of init.
typedef unsigned int FMOD_INITFLAGS;
// Mode bits of a sound.
typedef unsigned int FMOD_MODE;

constexpr unsigned int FMOD_VERSION = 0x43207;          // version of this layer; the lowest the manager accepts
constexpr FMOD_CAPS FMOD_CAPS_NONE = 0x0;               // a plain hardware device
constexpr FMOD_CAPS FMOD_CAPS_HARDWARE_EMULATED = 0x2;  // software sink with no hardware behind it
constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x0;        // no special behaviour
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;             // repeat as often as the loop count says (else once)
constexpr FMOD_MODE FMOD_2D = 0x8;                      // no positional processing
constexpr FMOD_MODE FMOD_HARDWARE = 0x20;               // accepted; every sound is mixed in software here

// Identity of an output driver (all zero: SDL names devices but gives them no identity).
struct FMOD_GUID {
    unsigned char bytes[16];  // zero
};

// Extended creation info; this layer takes none, so only a null pointer is accepted.
struct FMOD_CREATESOUNDEXINFO;
