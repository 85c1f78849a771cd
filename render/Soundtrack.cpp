// Soundtrack: the sound layer's MP3 stream (gapless decoding, so the loop joins its end to its
// start without a click), set to loop for ever and read block by block.
#include "Soundtrack.h"

#include "sound/Mp3Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Why the sound layer could not open `path`: a file the system refuses is named with the system's
// reason; only a file that opens and still does not decode is "not an MP3 file".
std::string whyNotOpened(const std::string& path, FMOD_RESULT result)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return errno == ENOENT ? "no such file" : std::strerror(errno);
    close(file);
    return result == FMOD_ERR_FILE_NOTFOUND ? "it is not a regular file" : "not an MP3 file";
}

} // namespace

Soundtrack::Soundtrack() = default;
Soundtrack::~Soundtrack() = default;

bool Soundtrack::open(const std::string& path, double offsetSeconds, std::string& error)
{
    Mp3Stream* opened = nullptr;
    const FMOD_RESULT result = Mp3Stream::open(path.c_str(), FMOD_LOOP_NORMAL, &opened);
    if (result != FMOD_OK) {
        error = "cannot read the soundtrack " + path + ": " + whyNotOpened(path, result);
        return false;
    }
    stream.reset(opened);
    stream->setLoopCount(-1);
    // The program's ambience starts with the flight: at flight time t it plays second t of the loop.
    // A seek gets there at once; decoding the way there took minutes late in a long flight.
    const double offsetFrames = offsetSeconds * double(stream->sampleRate()) + 0.5;
    if (!(offsetFrames < 1e18)) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", offsetSeconds);
        error = "cannot start the soundtrack " + path + " at " + seconds + " s: too far into it";
        return false;
    }
    long long skip = static_cast<long long>(offsetFrames);
    if (skip > 0 && stream->skip(skip))
        skip = 0;
    while (skip > 0) {
        const long block = long(std::min<long long>(skip, 65536));
        next(block);
        skip -= block;
    }
    return true;
}

const std::vector<float>& Soundtrack::next(long frames)
{
    samples.assign(size_t(frames) * size_t(channels()), 0.0f);
    // A looping stream always fills the block; silence stays where a broken file stops it.
    stream->read(samples.data(), int(frames));
    return samples;
}

int Soundtrack::rate() const
{
    return int(stream->sampleRate());
}

int Soundtrack::channels() const
{
    return stream->channels();
}

long long soundtrackFramesBefore(long long frame, int rate, const FrameRate& fps)
{
    return frame * rate * fps.seconds / fps.frames;
}
