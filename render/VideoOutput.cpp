// VideoOutput: libavformat's muxer with the settings every video of ours shares: the container of
// the name's VideoFormat (an MP4 or MOV with its index at the front, so players start while
// loading) and the soundtrack in the format's sound codec.
#include "VideoOutput.h"

#include "EncodedPackets.h"
#include "SoundStream.h"
#include "Soundtrack.h"
#include "VideoFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

// The level is process-wide in FFmpeg, so it also holds for every other encoder, decoder or muxer
// the program uses afterwards.
VideoOutput::VideoOutput()
{
    av_log_set_level(AV_LOG_ERROR);
}

VideoOutput::~VideoOutput()
{
    close();
}

bool VideoOutput::create(const std::string& temporary, const std::string& target, const std::string& comment,
                         std::string& error)
{
    path = temporary;
    // The row is chosen from the asked name, since the temporary name ends in ".<random>.partial"
    // and matches no row's extension.
    format = videoFormatOf(target, error);
    if (format == nullptr)
        return false;
    // The muxer is named outright, so the temporary path's ending plays no part in choosing the
    // container.
    const int status = avformat_alloc_output_context2(&file, nullptr, format->muxer, path.c_str());
    if (status < 0 || file == nullptr) {
        error = std::string("cannot set up a ") + format->extension + " file: " + avErrorText(status);
        return false;
    }
    if (!comment.empty())
        av_dict_set(&file->metadata, "comment", comment.c_str(), 0);
    return true;
}

AVStream* VideoOutput::addVideoStream(const FrameRate& framesPerSecond, std::string& error)
{
    // Kept for later: writePacket rescales from frame counts with it, and addSoundOfFrame turns
    // frame numbers into sample counts with it.
    fps = framesPerSecond;
    video = avformat_new_stream(file, nullptr);
    if (video == nullptr) {
        error = "out of memory for the video stream";
        return nullptr;
    }
    // One tick is one frame: 30000/1001 fps gives a time base of 1001/30000, so a packet's time
    // stamp is its frame number.
    video->time_base = AVRational{int(fps.seconds), int(fps.frames)};
    video->avg_frame_rate = AVRational{int(fps.frames), int(fps.seconds)};
    video->r_frame_rate = video->avg_frame_rate;
    return video;
}

bool VideoOutput::addSoundtrack(Soundtrack* sound, std::string& error)
{
    soundtrack = sound;
    if (soundtrack == nullptr)
        return true;
    audio.reset(new SoundStream());
    // The sound stream must exist before begin writes the header, so open must call create,
    // addVideoStream and addSoundtrack, in that order, before begin.
    return audio->open(file, *format, soundtrack->rate(), soundtrack->channels(), error);
}

bool VideoOutput::begin(std::string& error)
{
    int status = avio_open(&file->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) {
        error = "cannot create " + path + ": " + avErrorText(status);
        return false;
    }
    AVDictionary* options = nullptr;
    // Only rows with indexFirst (.mp4, .mov) get faststart.
    if (format->indexFirst)
        av_dict_set(&options, "movflags", "+faststart", 0);
    status = avformat_write_header(file, &options);
    av_dict_free(&options);
    if (status < 0) {
        error = std::string("cannot write the ") + format->extension + " header: " + avErrorText(status);
        return false;
    }
    return true;
}

bool VideoOutput::writePacket(AVPacket* packet, std::string& error)
{
    // The muxer chooses the stream's own time base when it writes the header (an MP4's is finer).
    av_packet_rescale_ts(packet, AVRational{int(fps.seconds), int(fps.frames)}, video->time_base);
    packet->stream_index = video->index;
    const int status = av_interleaved_write_frame(file, packet);
    if (status < 0) {
        error = avErrorText(status);
        return false;
    }
    return true;
}

bool VideoOutput::writeEncoded(AVCodecContext* encoder, std::string& error)
{
    return writeEncodedPackets(encoder, video, file, error);
}

bool VideoOutput::addSoundOfFrame(long long frame, std::string& error)
{
    if (!audio)
        return true;
    // Each frame's stretch is a difference of cumulative counts, so the stretches follow one
    // another without gap or overlap. Frames 0 to n-1 together take exactly the samples counted
    // before frame n, however each count is rounded.
    const long long samples = soundtrackFramesBefore(frame + 1, soundtrack->rate(), fps) -
                              soundtrackFramesBefore(frame, soundtrack->rate(), fps);
    return audio->add(soundtrack->next(long(samples)).data(), int(samples), error);
}

bool VideoOutput::finish(std::string& error)
{
    // The sound is drained before the trailer, so its last packets are in the file before the
    // index is written.
    bool finished = !audio || audio->finish(error);
    // The caller's line names the file; the reason is the system's own (a full disk, ...).
    if (finished) {
        const int status = av_write_trailer(file);
        if (status < 0) {
            error = avErrorText(status);
            finished = false;
        }
    }
    // The file is closed even after a failed step, and `error` keeps the first failure's reason.
    if (file != nullptr && file->pb != nullptr) {
        const int status = avio_closep(&file->pb);
        if (status < 0 && finished) {
            error = avErrorText(status);
            finished = false;
        }
    }
    return finished;
}

void VideoOutput::close()
{
    audio.reset();
    // After finish, avio_closep has already set pb to null, so the file is not closed twice.
    if (file != nullptr && file->pb != nullptr)
        avio_closep(&file->pb);
    avformat_free_context(file);
    file = nullptr;
}
