// Mp3Stream: a sound-layer stream that decodes an MP3 file with libmpg123 while it plays.
// Only a few frames are held in memory; the mixer pulls float samples and the stream loops itself.
#pragma once

#include "sound/Sound.h"

#include <atomic>

struct mpg123_handle_struct;

class Mp3Stream : public FMOD::Sound {
public:
    // Opens path for decoding; FMOD_ERR_FILE_NOTFOUND, FMOD_ERR_FILE_BAD or FMOD_ERR_FORMAT on failure.
    static FMOD_RESULT open(const char* path, FMOD_MODE mode, Mp3Stream** stream);
    ~Mp3Stream() override;

    // Repeats this many more times after the first play when the mode loops (-1: forever).
    FMOD_RESULT setLoopCount(int loopCount) override;

    // Samples per second of the decoded audio.
    long sampleRate() const { return rate; }
    // 1 (mono) or 2 (stereo) interleaved samples per frame.
    int channels() const { return channelCount; }
    // Goes back to the start of the first play.
    void rewind();
    // Decodes up to `frames` frames into out, running on into the next play at the end of the file;
    // returns fewer only once the last play is over. Not thread-safe: the voice that plays the
    // stream calls it on the mixer's thread; a stream no system plays may be read on any one thread.
    int read(float* out, int frames);
    // Moves `frames` sample frames on, wrapping at the end of the file as a loop does, without
    // decoding what lies between; false if the decoder cannot seek. Same thread as read().
    bool skip(long long frames);

    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

private:
    Mp3Stream(mpg123_handle_struct* handle, FMOD_MODE mode, long rate, int channelCount);
    // True if another play follows the one that just ended.
    bool playsAgain() const;

    mpg123_handle_struct* handle;  // the decoder, reading the file as it goes
    FMOD_MODE mode;                // loop bits decide whether the stream repeats
    long rate;                     // decoded samples per second
    int channelCount;              // decoded channels
    std::atomic<int> loopCount{-1};  // repeats after the first play; set from the main thread
    int playsDone = 0;             // plays finished since the last rewind
    bool finished = false;         // the last play is over
};
