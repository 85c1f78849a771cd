// PlaybackChannel: one voice of the sound layer's mixer, playing a stream at the mixer's rate.
// It pulls decoded frames from its Mp3Stream and resamples them into the output mix.
#pragma once

#include "sound/Channel.h"
#include "sound/Mp3Stream.h"

#include <vector>

class PlaybackChannel : public FMOD::Channel {
public:
    // Starts stream from its beginning; a paused voice stays silent.
    PlaybackChannel(Mp3Stream* stream, bool paused);
    ~PlaybackChannel() override = default;

    // Adds the next `frames` frames to mix (interleaved, outChannels wide, at outRate);
    // returns false once the stream has played out.
    bool mixInto(float* mix, int frames, int outChannels, long outRate, FMOD_DSP_RESAMPLER resampler);
    // The stream this voice plays.
    Mp3Stream* stream() const { return source; }
    // True once the stream has played out.
    bool finished() const { return done; }

private:
    // The next source frame as left and right (mono feeds both); false at the end.
    bool fetchFrame(float frame[2]);

    Mp3Stream* source;           // not owned: the system owns its sounds
    bool paused;                 // silent and not advancing
    bool done = false;           // the stream has played out
    bool primed = false;         // current and next hold the first frames
    std::vector<float> decoded;  // a block of decoded source samples
    int decodedFrames = 0;       // frames in decoded
    int readFrame = 0;           // next frame of decoded to hand out
    float current[2] = {};       // source frame at or before the output position
    float next[2] = {};          // the source frame after it
    bool hasNext = false;        // next holds a frame (false at the very end)
    double phase = 0.0;          // output position between current (0) and next (1)
};
