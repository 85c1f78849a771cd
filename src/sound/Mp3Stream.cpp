// Mp3Stream: streaming MP3 decoding for the sound layer's mixer. The file stays on disk and
// libmpg123 decodes it frame by frame; gapless decoding drops the encoder's padding, so a
// looping ambience joins its end to its start without a click.
#include "sound/Mp3Stream.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Makes a quiet decoder that outputs 32-bit floats at the file's own rate and channel count.
mpg123_handle* newDecoder()
{
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr)
        return nullptr;
    // The layer prints nothing of its own; gapless decoding keeps loops seamless.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    return handle;
}

} // namespace

FMOD_RESULT Mp3Stream::open(const char* path, FMOD_MODE mode, Mp3Stream** stream)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return FMOD_ERR_FILE_NOTFOUND;
    mpg123_handle* handle = newDecoder();
    if (handle == nullptr)
        return FMOD_ERR_MEMORY;
    if (mpg123_open(handle, path) != MPG123_OK) {
        mpg123_delete(handle);
        return FMOD_ERR_FILE_BAD;
    }
    // Reading the first frame tells whether this is MPEG audio at all.
    long rate = 0;
    int channelCount = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channelCount, &encoding) != MPG123_OK || rate <= 0 ||
        channelCount < 1 || channelCount > 2) {
        mpg123_close(handle);
        mpg123_delete(handle);
        return FMOD_ERR_FORMAT;
    }
    // Hold the format still: a later frame with another rate must not change what the mixer reads.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channelCount, MPG123_ENC_FLOAT_32);
    *stream = new Mp3Stream(handle, mode, rate, channelCount);
    return FMOD_OK;
}

Mp3Stream::Mp3Stream(mpg123_handle* handle, FMOD_MODE mode, long rate, int channelCount)
    : handle(handle), mode(mode), rate(rate), channelCount(channelCount)
{
}

Mp3Stream::~Mp3Stream()
{
    mpg123_close(handle);
    mpg123_delete(handle);
}

FMOD_RESULT Mp3Stream::setLoopCount(int count)
{
    if (count < -1)
        return FMOD_ERR_INVALID_PARAM;
    loopCount = count;
    return FMOD_OK;
}

void Mp3Stream::rewind()
{
    mpg123_seek(handle, 0, SEEK_SET);
    playsDone = 0;
    finished = false;
}

bool Mp3Stream::playsAgain() const
{
    if ((mode & FMOD_LOOP_NORMAL) == 0)
        return false;
    const int count = loopCount;
    return count < 0 || playsDone <= count;
}

int Mp3Stream::read(float* out, int frames)
{
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(channelCount);
    int written = 0;
    size_t bytesThisPlay = 1;  // a play that yields nothing ends the stream instead of spinning
    while (written < frames && !finished) {
        size_t done = 0;
        const int status = mpg123_read(handle, reinterpret_cast<unsigned char*>(out + written * channelCount),
                                       (frames - written) * frameBytes, &done);
        written += static_cast<int>(done / frameBytes);
        bytesThisPlay += done;
        if (status == MPG123_OK || status == MPG123_NEW_FORMAT)
            continue;
        // End of the file (or a decoder error, which ends it too): start the next play or stop.
        ++playsDone;
        if (status == MPG123_DONE && bytesThisPlay > 0 && playsAgain()) {
            mpg123_seek(handle, 0, SEEK_SET);
            bytesThisPlay = 0;
        } else {
            finished = true;
        }
    }
    return written;
}

bool Mp3Stream::skip(long long frames)
{
    // The whole file's length in decoded frames: a scan of the frame headers makes it exact.
    if (mpg123_scan(handle) != MPG123_OK)
        return false;
    const off_t here = mpg123_tell(handle);
    const off_t length = mpg123_length(handle);
    if (here < 0 || length <= 0)
        return false;
    const long long target = static_cast<long long>(here) + frames;
    const long long playsSkipped = target / length;
    const int count = loopCount;
    const bool loops = (mode & FMOD_LOOP_NORMAL) != 0;
    if (playsSkipped > 0 && (!loops || (count >= 0 && playsDone + playsSkipped > count)))
        return false;
    playsDone += static_cast<int>(std::min<long long>(playsSkipped, 1 << 30));
    return mpg123_seek(handle, static_cast<off_t>(target % length), SEEK_SET) >= 0;
}
