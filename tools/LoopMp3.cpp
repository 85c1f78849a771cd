// MP3 encoding of a stereo loop with LAME (see the header).
#include "LoopMp3.h"

#include <lame/lame.h>

#include <algorithm>

namespace tovrin_tools {

bool encodeMp3(const LoopBuffer& mix, std::vector<unsigned char>& mp3)
{
    // After a successful init, every return path below calls lame_close.
    lame_global_flags* lame = lame_init();
    if (lame == nullptr)
        return false;
    // Input and output rates match, so LAME does not resample.
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_q(lame, 2);
    lame_set_quality(lame, 2);
    // The VBR tag reserves the first output frame as a placeholder, and with ID3 tags off that
    // frame is the very start of mp3.
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    constexpr int chunk = 8192;
    // 1.25 times the chunk plus 7200 bytes is LAME's worst-case output bound for one encode call.
    std::vector<unsigned char> buffer(chunk * 5 / 4 + 7200);
    bool ok = true;
    for (int start = 0; start < loopFrames && ok; start += chunk) {
        const int frames = std::min(chunk, loopFrames - start);
        const int bytes = lame_encode_buffer_ieee_float(lame, mix.left.data() + start, mix.right.data() + start,
                                                        frames, buffer.data(), static_cast<int>(buffer.size()));
        ok = bytes >= 0;
        if (ok)
            mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + bytes);
    }
    // Flushing emits the last buffered frames; it is skipped once an encode call has failed.
    const int flushed = ok ? lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size())) : -1;
    ok = flushed >= 0;
    if (ok) {
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + flushed);
        // The first frame was a placeholder; now that the totals are known, write the real tag.
        const size_t tagBytes = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
        // The tag overwrites the placeholder at the front, so it must fit in what was written;
        // this relies on mp3 having started empty.
        ok = tagBytes > 0 && tagBytes <= mp3.size();
        if (ok)
            std::copy(buffer.begin(), buffer.begin() + tagBytes, mp3.begin());
    }
    lame_close(lame);
    return ok;
}

} // namespace tovrin_tools
