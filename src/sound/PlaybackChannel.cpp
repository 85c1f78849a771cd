// PlaybackChannel: plays one stream into the mix. SDL's audio stream converts the rate with its
// band-limited resampler, which keeps the highs of a 44.1 kHz file at the mixer's 48 kHz; with
// equal rates it passes every frame through, so a file plays back sample for sample.
#include "sound/PlaybackChannel.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <numeric>

namespace {

constexpr long decodeBlockFrames = 1152;  // one MPEG layer III frame
constexpr long largestBlockFrames = 8192;  // a block decoded at once must not hold up the mixer
constexpr int maxSilentBlocks = 8;         // more than any converter holds back

// Source frames to hand the converter at a time. SDL converts each block on its own, starting
// its output clock anew and dropping a fraction of a frame at the end; a block that converts to
// a whole number of frames (147 frames make 160 at 44.1 to 48 kHz) keeps the clock exact.
long blockFramesFor(long inRate, long outRate)
{
    const long whole = inRate / std::gcd(inRate, outRate);
    if (whole > largestBlockFrames)
        return decodeBlockFrames;
    return (decodeBlockFrames + whole - 1) / whole * whole;
}

} // namespace

PlaybackChannel::PlaybackChannel(Mp3Stream* stream, bool paused, long outRate)
    : source(stream),
      paused(paused),
      outRate(outRate),
      converter(SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(stream->channels()),
                                   static_cast<int>(stream->sampleRate()), AUDIO_F32SYS,
                                   static_cast<Uint8>(stream->channels()), static_cast<int>(outRate))),
      blockFrames(static_cast<int>(blockFramesFor(stream->sampleRate(), outRate))),
      decoded(static_cast<size_t>(blockFrames) * stream->channels())
{
    source->rewind();
    // Without a converter (out of memory) the voice has nothing to play.
    done = converter == nullptr;
}

PlaybackChannel::~PlaybackChannel()
{
    if (converter != nullptr)
        SDL_FreeAudioStream(converter);
}

void PlaybackChannel::fill(int frames)
{
    const int frameBytes = static_cast<int>(sizeof(float)) * source->channels();
    int silentBlocks = 0;
    while (SDL_AudioStreamAvailable(converter) < frames * frameBytes) {
        if (!sourceEnded) {
            int read = source->read(decoded.data(), blockFrames);
            if (read > 0 && SDL_AudioStreamPut(converter, decoded.data(), read * frameBytes) != 0)
                read = 0;
            framesIn += read;
            // The stream gives fewer frames only once its last play is over.
            if (read < blockFrames) {
                sourceEnded = true;
                framesToPlay = framesIn * outRate / source->sampleRate();
            }
            continue;
        }
        // The converter holds back the last frames for its filter (and SDL's flush loses them):
        // silence after the end pushes them out; framesToPlay then cuts the silence off.
        const long long held = framesToPlay - framesOut - SDL_AudioStreamAvailable(converter) / frameBytes;
        if (held <= 0 || ++silentBlocks > maxSilentBlocks)
            return;
        std::fill(decoded.begin(), decoded.end(), 0.0f);
        if (SDL_AudioStreamPut(converter, decoded.data(), blockFrames * frameBytes) != 0)
            return;
    }
}

bool PlaybackChannel::mixInto(float* mix, int frames, int outChannels)
{
    if (done)
        return false;
    if (paused)
        return true;
    fill(frames);
    const int channels = source->channels();
    const int frameBytes = static_cast<int>(sizeof(float)) * channels;
    converted.resize(static_cast<size_t>(frames) * channels);
    int got = std::max(SDL_AudioStreamGet(converter, converted.data(), frames * frameBytes), 0) / frameBytes;
    if (sourceEnded)
        got = static_cast<int>(std::min<long long>(got, framesToPlay - framesOut));
    framesOut += got;
    for (int i = 0; i < got; ++i) {
        const float* sample = converted.data() + static_cast<size_t>(i) * channels;
        const float left = sample[0];
        const float right = channels == 2 ? sample[1] : sample[0];
        float* out = mix + static_cast<size_t>(i) * outChannels;
        if (outChannels == 1) {
            out[0] += 0.5f * (left + right);
        } else {
            // Front left and right; further speakers of a wider layout stay silent.
            out[0] += left;
            out[1] += right;
        }
    }
    if (sourceEnded && framesOut >= framesToPlay)
        done = true;
    return !done;
}
