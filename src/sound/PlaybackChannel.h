// PlaybackChannel: one voice of the sound layer's mixer, playing a stream at the mixer's rate.
// It pulls decoded frames from its Mp3Stream and has SDL's audio stream convert their rate.
#pragma once

#include "sound/Channel.h"
#include "sound/Mp3Stream.h"

#include <vector>

struct _SDL_AudioStream;

class PlaybackChannel : public FMOD::Channel {
public:
    // Starts stream from its beginning, converted to outRate; a paused voice stays silent.
    PlaybackChannel(Mp3Stream* stream, bool paused, long outRate);
    ~PlaybackChannel() override;

    // Adds the next `frames` frames to mix (interleaved, outChannels wide, at the voice's outRate);
    // returns false once the stream has played out.
    bool mixInto(float* mix, int frames, int outChannels);
    // The stream this voice plays.
    Mp3Stream* stream() const { return source; }
    // True once the stream has played out.
    bool finished() const { return done; }

    PlaybackChannel(const PlaybackChannel&) = delete;
    PlaybackChannel& operator=(const PlaybackChannel&) = delete;

private:
    // Decodes into the converter until it holds `frames` output frames or the stream has ended.
    void fill(int frames);

    Mp3Stream* source;                      // not owned: the system owns its sounds
    bool paused;                            // silent and not advancing
    long outRate;                           // the mixer's rate
    bool done = false;                      // the stream has played out
    bool sourceEnded = false;               // every decoded frame is in the converter
    _SDL_AudioStream* converter;            // source rate to outRate, channels unchanged
    int blockFrames;                        // source frames converted at a time
    std::vector<float> decoded;             // a block of decoded source samples
    std::vector<float> converted;           // frames at the mixer's rate, for one mix
    long long framesIn = 0;                 // source frames given to the converter
    long long framesOut = 0;                // converted frames mixed
    long long framesToPlay = 0;             // converted frames of the whole stream, once it has ended
};
