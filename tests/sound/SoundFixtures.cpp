// Fixtures for the sound tests: LAME-encoded sine clips and mpg123 decoding.
#include "SoundFixtures.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <cmath>
#include <cstdlib>

namespace tovrin_test {

// Sample i is amplitude·sin(2π·frequency·i/rate), so at 44100 Hz a 441 Hz tone repeats every 100
// samples.
std::vector<unsigned char> encodeSineMp3(int rate, int frames, double frequency, double amplitude)
{
    std::vector<float> pcm(frames);
    for (int i = 0; i < frames; ++i)
        pcm[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));

    // Equal input and output rates mean no resampling; the output is constant 128 kbit/s mono with
    // no ID3 tag.
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 128);
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    lame_init_params(lame);
    // LAME's worst-case size rule, 1.25 bytes a sample plus 7200, with extra room.
    std::vector<unsigned char> mp3(frames * 5 / 4 + 7200 + 16384);
    // With one channel LAME reads only the first buffer.
    int used = lame_encode_buffer_ieee_float(lame, pcm.data(), pcm.data(), frames, mp3.data(),
                                             static_cast<int>(mp3.size()));
    used += lame_encode_flush(lame, mp3.data() + used, static_cast<int>(mp3.size()) - used);
    mp3.resize(used);
    // The first frame holds the tag with the encoder delay and padding, known only now.
    unsigned char tag[4096];
    // The tag overwrites the first frame, which LAME left free because bWriteVbrTag is set.
    const size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof tag);
    std::copy(tag, tag + tagBytes, mp3.begin());
    lame_close(lame);
    return mp3;
}

// If opening or reading the format fails, rate stays 0 and samples stay empty.
DecodedAudio decodeMp3(const std::string& path)
{
    DecodedAudio audio;
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    // GAPLESS uses the LAME tag to drop encoder delay and padding.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        int encoding = 0;
        if (mpg123_getformat(handle, &audio.rate, &audio.channels, &encoding) == MPG123_OK) {
            float block[4096];
            size_t done = 0;
            int status = MPG123_OK;
            do {
                // done counts bytes; reading stops at the stream's end or on any error other than
                // a format change.
                status = mpg123_read(handle, reinterpret_cast<unsigned char*>(block), sizeof block, &done);
                audio.samples.insert(audio.samples.end(), block, block + done / sizeof(float));
            } while (status == MPG123_OK || status == MPG123_NEW_FORMAT);
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return audio;
}

} // namespace tovrin_test
