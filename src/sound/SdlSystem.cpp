// SdlSystem: the default sound back-end. SDL enumerates and opens the output devices and runs
// the audio thread that pulls the mix; streams decode on that thread as they play, so a long
// ambience never sits in memory. With the no-sound output a thread of ours plays to nowhere.
#include "sound/SdlSystem.h"

#include "sound/Mp3Stream.h"
#include "sound/PlaybackChannel.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int maxVoices = 4096;  // upper bound for init's channel count

// Channels mixed for a speaker layout.
int channelsOf(FMOD_SPEAKERMODE mode)
{
    switch (mode) {
    case FMOD_SPEAKERMODE_MONO: return 1;
    case FMOD_SPEAKERMODE_STEREO: return 2;
    case FMOD_SPEAKERMODE_QUAD: return 4;
    case FMOD_SPEAKERMODE_SURROUND: return 5;
    case FMOD_SPEAKERMODE_5POINT1: return 6;
    case FMOD_SPEAKERMODE_7POINT1: return 8;
    }
    return 0;
}

// Speaker layout of a device with this many channels (stereo when SDL does not know).
FMOD_SPEAKERMODE speakerModeOf(int channels)
{
    switch (channels) {
    case 1: return FMOD_SPEAKERMODE_MONO;
    case 4: return FMOD_SPEAKERMODE_QUAD;
    case 5: return FMOD_SPEAKERMODE_SURROUND;
    case 6: return FMOD_SPEAKERMODE_5POINT1;
    case 8: return FMOD_SPEAKERMODE_7POINT1;
    default: return FMOD_SPEAKERMODE_STEREO;
    }
}

} // namespace

SdlSystem::SdlSystem()
{
    // SDL would otherwise catch SIGINT/SIGTERM and turn them into quit events that nobody reads,
    // leaving the program deaf to Ctrl+C and `timeout`.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdlReady = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlSystem::~SdlSystem()
{
    for (PlaybackChannel* voice : voices)
        delete voice;
    for (Mp3Stream* sound : sounds)
        delete sound;
    if (sdlReady)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlSystem::driverCount() const
{
    if (!sdlReady || output == FMOD_OUTPUTTYPE_NOSOUND)
        return 0;
    const int count = SDL_GetNumAudioDevices(0);
    // -1: SDL cannot list devices but can open its default one.
    return count < 0 ? 1 : count;
}

FMOD_RESULT SdlSystem::getVersion(unsigned int* version)
{
    if (version == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *version = FMOD_VERSION;
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::getNumDrivers(int* numDrivers)
{
    if (numDrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numDrivers = driverCount();
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::setOutput(FMOD_OUTPUTTYPE newOutput)
{
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (newOutput != FMOD_OUTPUTTYPE_AUTODETECT && newOutput != FMOD_OUTPUTTYPE_NOSOUND)
        return FMOD_ERR_INVALID_PARAM;
    output = newOutput;
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::getDriverCaps(int id, FMOD_CAPS* caps, int* minFrequency, int* maxFrequency,
                                     FMOD_SPEAKERMODE* controlPanelSpeakerMode)
{
    if (id < 0 || id >= driverCount())
        return FMOD_ERR_INVALID_PARAM;
    SDL_AudioSpec spec{};
    const bool known = SDL_GetAudioDeviceSpec(id, 0, &spec) == 0;
    if (caps != nullptr) {
        // SDL's file and null drivers stand in for hardware that is not there.
        const char* driver = SDL_GetCurrentAudioDriver();
        const bool emulated = driver != nullptr && (strcmp(driver, "disk") == 0 || strcmp(driver, "dummy") == 0);
        *caps = emulated ? FMOD_CAPS_HARDWARE_EMULATED : FMOD_CAPS_NONE;
    }
    // SDL reports one preferred rate (0 when unknown) and converts anything else.
    const int frequency = known ? spec.freq : 0;
    if (minFrequency != nullptr)
        *minFrequency = frequency;
    if (maxFrequency != nullptr)
        *maxFrequency = frequency;
    if (controlPanelSpeakerMode != nullptr)
        *controlPanelSpeakerMode = speakerModeOf(known ? spec.channels : 0);
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (channelsOf(mode) == 0)
        return FMOD_ERR_INVALID_PARAM;
    speakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::setDSPBufferSize(unsigned int length, int count)
{
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (length < 16 || length > 65536 || count < 1)
        return FMOD_ERR_INVALID_PARAM;
    // Mixed a buffer at a time; the device is asked to hold all of them (DspBufferSize).
    buffers.length = length;
    buffers.count = count;
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::getDriverInfo(int id, char* name, int nameLength, FMOD_GUID* guid)
{
    if (id < 0 || id >= driverCount())
        return FMOD_ERR_INVALID_PARAM;
    if (name != nullptr) {
        if (nameLength < 1)
            return FMOD_ERR_INVALID_PARAM;
        const char* deviceName = SDL_GetAudioDeviceName(id, 0);
        if (deviceName == nullptr)
            deviceName = "Default audio output";
        const size_t copied = std::min(strlen(deviceName), static_cast<size_t>(nameLength - 1));
        memcpy(name, deviceName, copied);
        name[copied] = '\0';
    }
    if (guid != nullptr)
        *guid = FMOD_GUID{};
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::setSoftwareFormat(int rate, FMOD_SOUND_FORMAT newFormat, int outputs, int inputs,
                                         FMOD_DSP_RESAMPLER method)
{
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (newFormat != FMOD_SOUND_FORMAT_PCM16 && newFormat != FMOD_SOUND_FORMAT_PCMFLOAT)
        return FMOD_ERR_FORMAT;
    if (rate < 8000 || rate > 192000 || outputs < 0 || outputs > 8 || inputs < 0 ||
        (method != FMOD_DSP_RESAMPLER_NOINTERP && method != FMOD_DSP_RESAMPLER_LINEAR))
        return FMOD_ERR_INVALID_PARAM;
    sampleRate = rate;
    format = newFormat;
    numOutputChannels = outputs;
    maxInputChannels = inputs;
    // The method is checked but not kept: SDL's audio stream converts every rate, band-limited,
    // which keeps the highs that interpolating between neighbouring samples loses.
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::init(int maxChannels, FMOD_INITFLAGS, void*)
{
    if (initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > maxVoices)
        return FMOD_ERR_INVALID_PARAM;
    outChannels = numOutputChannels != 0 ? numOutputChannels : channelsOf(speakerMode);
    mixBuffer.assign(static_cast<size_t>(buffers.length) * outChannels, 0.0f);
    voices.assign(maxChannels, nullptr);
    if (output == FMOD_OUTPUTTYPE_NOSOUND) {
        startNowhereThread();
    } else {
        const FMOD_RESULT opened = openDevice();
        if (opened != FMOD_OK)
            return opened;
    }
    initialized = true;
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::openDevice()
{
    if (driverCount() == 0)
        return FMOD_ERR_OUTPUT_NODRIVERS;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = format == FMOD_SOUND_FORMAT_PCMFLOAT ? AUDIO_F32SYS : AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(outChannels);
    // The whole queue in one device buffer: a sound server takes its size as the latency to keep,
    // and one mixer buffer (10.7 ms) underran whenever drawing kept the machine busy.
    wanted.samples = buffers.deviceFrames();
    wanted.callback = &SdlSystem::fillDevice;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to what the device takes, or refuses the layout.
    device = SDL_OpenAudioDevice(SDL_GetAudioDeviceName(0, 0), 0, &wanted, &obtained, 0);
    if (device == 0)
        return outChannels > 2 ? FMOD_ERR_OUTPUT_CREATEBUFFER : FMOD_ERR_OUTPUT_INIT;
    openedFrames = obtained.samples;
    SDL_PauseAudioDevice(device, 0);
    return FMOD_OK;
}

void SdlSystem::startNowhereThread()
{
    nowhereThread = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        const auto bufferTime = std::chrono::duration<double>(static_cast<double>(buffers.length) / sampleRate);
        auto due = Clock::now();
        std::unique_lock<std::mutex> lock(mixLock);
        while (!stopping) {
            lock.unlock();
            mix(static_cast<int>(buffers.length));
            lock.lock();
            // Pace the mix like a device would, so streams advance in real time.
            due += std::chrono::duration_cast<Clock::duration>(bufferTime);
            stopSignal.wait_until(lock, due, [this] { return stopping; });
        }
    });
}

void SdlSystem::mix(int frames)
{
    std::lock_guard<std::mutex> lock(mixLock);
    std::fill(mixBuffer.begin(), mixBuffer.begin() + static_cast<size_t>(frames) * outChannels, 0.0f);
    for (PlaybackChannel* voice : voices)
        if (voice != nullptr)
            voice->mixInto(mixBuffer.data(), frames, outChannels);
}

void SdlSystem::fillDevice(void* userData, std::uint8_t* stream, int length)
{
    SdlSystem* system = static_cast<SdlSystem*>(userData);
    const bool isFloat = system->format == FMOD_SOUND_FORMAT_PCMFLOAT;
    const int sampleBytes = isFloat ? 4 : 2;
    const int frameBytes = sampleBytes * system->outChannels;
    int framesLeft = length / frameBytes;
    // SDL may ask for more than one mixer buffer at a time.
    while (framesLeft > 0) {
        const int frames = std::min(framesLeft, static_cast<int>(system->buffers.length));
        system->mix(frames);
        const int samples = frames * system->outChannels;
        if (isFloat) {
            memcpy(stream, system->mixBuffer.data(), static_cast<size_t>(samples) * 4);
        } else {
            Sint16* out = reinterpret_cast<Sint16*>(stream);
            for (int i = 0; i < samples; ++i) {
                const float clamped = std::clamp(system->mixBuffer[i], -1.0f, 1.0f);
                out[i] = static_cast<Sint16>(clamped * 32767.0f);
            }
        }
        stream += frames * frameBytes;
        framesLeft -= frames;
    }
}

FMOD_RESULT SdlSystem::createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exInfo,
                                    FMOD::Sound** sound)
{
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (name == nullptr || exInfo != nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!initialized)
        return FMOD_ERR_UNINITIALIZED;
    Mp3Stream* stream = nullptr;
    const FMOD_RESULT opened = Mp3Stream::open(name, mode, &stream);
    if (opened != FMOD_OK)
        return opened;
    if (maxInputChannels != 0 && stream->channels() > maxInputChannels) {
        delete stream;
        return FMOD_ERR_FORMAT;
    }
    std::lock_guard<std::mutex> lock(mixLock);
    sounds.push_back(stream);
    *sound = stream;
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::playSound(FMOD_CHANNELINDEX channelId, FMOD::Sound* sound, bool paused,
                                 FMOD::Channel** channel)
{
    if (channel != nullptr)
        *channel = nullptr;
    if (!initialized)
        return FMOD_ERR_UNINITIALIZED;
    std::lock_guard<std::mutex> lock(mixLock);
    const auto known = std::find(sounds.begin(), sounds.end(), sound);
    if (sound == nullptr || known == sounds.end())
        return FMOD_ERR_INVALID_HANDLE;
    Mp3Stream* stream = *known;
    const int slotCount = static_cast<int>(voices.size());
    int slot = channelId;
    if (channelId == FMOD_CHANNEL_FREE) {
        slot = -1;
        for (int i = 0; i < slotCount && slot < 0; ++i)
            if (voices[i] == nullptr || voices[i]->finished())
                slot = i;
        if (slot < 0)
            return FMOD_ERR_CHANNEL_ALLOC;
    } else if (channelId < 0 || channelId >= slotCount) {
        return FMOD_ERR_INVALID_PARAM;
    }
    // A stream has one decoder, so it plays on one voice at a time: a new play takes it over.
    for (PlaybackChannel*& voice : voices) {
        if (voice != nullptr && voice->stream() == stream) {
            delete voice;
            voice = nullptr;
        }
    }
    delete voices[slot];
    voices[slot] = new PlaybackChannel(stream, paused, sampleRate);
    if (channel != nullptr)
        *channel = voices[slot];
    return FMOD_OK;
}

FMOD_RESULT SdlSystem::release()
{
    // Stop whichever thread pulls the mix before anything it reads is freed.
    if (device != 0)
        SDL_CloseAudioDevice(device);
    if (nowhereThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mixLock);
            stopping = true;
        }
        stopSignal.notify_all();
        nowhereThread.join();
    }
    delete this;
    return FMOD_OK;
}
