// PlaybackChannel: resamples one stream into the mix. With equal rates every output frame
// is exactly one source frame, so a file plays back sample for sample.
#include "sound/PlaybackChannel.h"

namespace {

constexpr int decodeBlockFrames = 1152;  // one MPEG layer III frame

} // namespace

PlaybackChannel::PlaybackChannel(Mp3Stream* stream, bool paused)
    : source(stream), paused(paused), decoded(decodeBlockFrames * 2)
{
    source->rewind();
}

bool PlaybackChannel::fetchFrame(float frame[2])
{
    if (readFrame == decodedFrames) {
        decodedFrames = source->read(decoded.data(), decodeBlockFrames);
        readFrame = 0;
        if (decodedFrames == 0)
            return false;
    }
    const int channels = source->channels();
    const float* sample = decoded.data() + readFrame * channels;
    frame[0] = sample[0];
    frame[1] = channels == 2 ? sample[1] : sample[0];
    ++readFrame;
    return true;
}

bool PlaybackChannel::mixInto(float* mix, int frames, int outChannels, long outRate, FMOD_DSP_RESAMPLER resampler)
{
    if (done)
        return false;
    if (paused)
        return true;
    if (!primed) {
        primed = true;
        if (!fetchFrame(current)) {
            done = true;
            return false;
        }
        hasNext = fetchFrame(next);
    }
    const double step = static_cast<double>(source->sampleRate()) / static_cast<double>(outRate);
    const bool interpolate = resampler == FMOD_DSP_RESAMPLER_LINEAR;
    for (int i = 0; i < frames && !done; ++i) {
        const float t = static_cast<float>(phase);
        float left = current[0];
        float right = current[1];
        if (interpolate && hasNext) {
            left += (next[0] - left) * t;
            right += (next[1] - right) * t;
        }
        float* out = mix + i * outChannels;
        if (outChannels == 1) {
            out[0] += 0.5f * (left + right);
        } else {
            // Front left and right; further speakers of a wider layout stay silent.
            out[0] += left;
            out[1] += right;
        }
        phase += step;
        while (phase >= 1.0) {
            phase -= 1.0;
            if (!hasNext) {
                done = true;
                break;
            }
            current[0] = next[0];
            current[1] = next[1];
            hasNext = fetchFrame(next);
        }
    }
    return !done;
}
