// VideoFile without a display: a file that would hold no frame is refused instead of finished,
// and the H.264 options are checked against what a real encoder takes (libx264 takes them all;
// an encoder that ignores crf and preset would encode at a quality nobody chose).
#include "EncodedPackets.h"
#include "VideoFile.h"

#include "foundation/PartialFile.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
}

#include <filesystem>
#include <ostream>
#include <string>
#include <type_traits>

namespace {

static_assert(!std::is_copy_constructible<VideoFile>::value, "a copy would free the encoders twice");

TEST(VideoFileTest, FinishRefusesAFileWithoutAFrame)
{
    PartialFile file;
    VideoFile video;
    std::string error;
    ASSERT_TRUE(file.create("empty.mp4", error)) << error;
    ASSERT_TRUE(video.open(file, 64, 48, FrameRate{5, 1}, nullptr, error)) << error;
    EXPECT_FALSE(video.finish(error));
    EXPECT_EQ(error, "no frame was encoded, and a video without one is no video");
}

struct EncoderRow {
    const char* encoder;  // FFmpeg's name of the encoder
    std::string unused;   // what it leaves of preset, crf and threads
};

// Test listings show the encoder.
void PrintTo(const EncoderRow& row, std::ostream* out)
{
    *out << row.encoder;
}

class EncoderOptionsTest : public ::testing::TestWithParam<EncoderRow> {};

TEST_P(EncoderOptionsTest, UnusedOptionsAreTheOnesTheEncoderDoesNotKnow)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(GetParam().encoder);
    if (codec == nullptr)
        GTEST_SKIP() << "this FFmpeg has no " << GetParam().encoder;
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    ASSERT_NE(encoder, nullptr);
    encoder->width = 64;
    encoder->height = 48;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, 5};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    av_dict_set(&options, "crf", "18", 0);
    av_dict_set(&options, "threads", "2", 0);
    const int status = avcodec_open2(encoder, codec, &options);
    EXPECT_GE(status, 0) << avErrorText(status);
    EXPECT_EQ(unusedOptions(options), GetParam().unused);
    av_dict_free(&options);
    avcodec_free_context(&encoder);
}

INSTANTIATE_TEST_SUITE_P(Encoders, EncoderOptionsTest,
                         ::testing::Values(EncoderRow{"libx264", ""}, EncoderRow{"mpeg4", "preset, crf"}),
                         [](const ::testing::TestParamInfo<EncoderRow>& row) {
                             return std::string(row.param.encoder);
                         });

} // namespace
