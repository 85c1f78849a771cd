// SegmentLabel: the one writer and the one reader of a segment's label. A label written reads back
// alike; every field of a forged or damaged label is refused with one line saying which and why.
#include "SegmentLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string fpsRule = "from 1 to 1000: a whole number, 29.97, 23.976, 59.94 or N/D";

const std::string good = "tovrin-render-segment=1/3 frames=6-13/20 flight=0123456789abcdef from=30 to=32 fps=10 "
                         "size=64x48 encoder=libx264,preset:superfast,crf:18";

// `good` with the word starting `key=` replaced by `word` (or removed when `word` is empty).
std::string with(const std::string& key, const std::string& word)
{
    std::string text = good;
    const size_t at = text.find(key + "=");
    const size_t end = text.find(' ', at);
    text.replace(at, end == std::string::npos ? std::string::npos : end - at + (word.empty() ? 1 : 0), word);
    return text;
}

TEST(SegmentLabelTest, AWrittenLabelReadsBackAlike)
{
    SegmentLabel label;
    std::string problem;
    ASSERT_TRUE(parseSegmentLabel(good, label, problem)) << problem;
    EXPECT_EQ(label.text(), good);
    EXPECT_EQ(label.index, 1);
    EXPECT_EQ(label.first, 6);
    EXPECT_EQ(label.end, 13);
    EXPECT_EQ(label.from, 30.0);
    EXPECT_EQ(label.fileName(), "segment_0001_of_0003.mp4");

    label.from = 0.1;
    label.to = 2.1;
    SegmentLabel again;
    ASSERT_TRUE(parseSegmentLabel(label.text(), again, problem)) << problem;
    EXPECT_EQ(again.from, 0.1);  // seconds written exactly
    EXPECT_EQ(again.differenceTo(label), "");
}

// A segment's file is in the container of its labelled picture encoder, and the join reads exactly
// the names a label gives: .mkv holds H.264 too, but a segment of it is an .mp4.
TEST(SegmentLabelTest, TheFileNameSaysTheCodec)
{
    const struct {
        const char* encoder;
        const char* name;
    } rows[] = {
        {"libx264,preset:superfast,crf:18", "segment_0001_of_0003.mp4"},
        {"prores_ks,profile:hq", "segment_0001_of_0003.mov"},
        {"libvpx-vp9,deadline:realtime", "segment_0001_of_0003.webm"},
    };
    for (const auto& row : rows) {
        SegmentLabel label;
        label.index = 1;
        label.count = 3;
        label.encoder = row.encoder;
        EXPECT_EQ(label.fileName(), row.name) << row.encoder;
        EXPECT_TRUE(isSegmentFileName(row.name)) << row.name;
    }
    for (const char* name : {"segment_0001_of_0003.mkv", "segment_0001_of_0003.webm.x1.partial",
                             "segment_001_of_0003.webm", "segment_0001_of_0003.", "segment_0001_of_0003"})
        EXPECT_FALSE(isSegmentFileName(name)) << name;
}

// A rate that is not whole is written as N/D and reads back as the same fraction, its frames
// counted from it: 2 s at 30000/1001 is 59 frames (59.94 rounded down).
TEST(SegmentLabelTest, ARationalRateReadsBackExactly)
{
    SegmentLabel label;
    std::string problem;
    ASSERT_TRUE(parseSegmentLabel(with("fps", "fps=30000/1001").replace(good.find("frames=6-13/20"), 14, "frames=19-39/59"),
                                  label, problem))
        << problem;
    EXPECT_EQ(label.fps, (FrameRate{30000, 1001}));
    EXPECT_NE(label.text().find(" fps=30000/1001 "), std::string::npos) << label.text();
    SegmentLabel again;
    ASSERT_TRUE(parseSegmentLabel(label.text(), again, problem)) << problem;
    EXPECT_EQ(again.differenceTo(label), "");
    again.fps = FrameRate{24000, 1001};
    EXPECT_EQ(again.differenceTo(label), "fps 24000/1001 against 30000/1001");
}

TEST(SegmentLabelTest, EveryFieldIsChecked)
{
    const struct {
        std::string text;
        std::string problem;
    } rows[] = {
        {with("from", "from=thirty"), "from=\"thirty\" is not a number of seconds of at least 0"},
        {with("from", "from=-1"), "from=-1 is not a number of seconds of at least 0"},
        {with("to", "to=29"), "to=29 is not a number of seconds from 30 on"},
        {with("fps", "fps=0"), "fps=0 is not a rate " + fpsRule},
        {with("fps", "fps=100000"), "fps=100000 is not a rate " + fpsRule},
        {with("fps", "fps=10/0"), "fps=10/0 is not a rate " + fpsRule},
        {with("fps", "fps=29.5"), "fps=29.5 is not a rate " + fpsRule},
        {with("fps", "fps=29.97"), "frames=6-13/20 does not match from=30 to=32 at fps=29.97 (59 frames)"},
        {with("fps", "fps=20/2"), ""},  // the same rate as 10
        {with("fps", "fps=1e1"), ""},  // the one number rule: 1e1 is 10
        {with("fps", "fps=5"), "frames=6-13/20 does not match from=30 to=32 at fps=5 (10 frames)"},
        {with("size", "size=65x48"), "size=65x48 is not WIDTHxHEIGHT of even whole numbers from 2 to 8192"},
        {with("size", "size=64x"), "size=64x is not WIDTHxHEIGHT of even whole numbers from 2 to 8192"},
        {with("size", "size=20000x48"), "size=20000x48 is not WIDTHxHEIGHT of even whole numbers from 2 to 8192"},
        {with("tovrin-render-segment", "tovrin-render-segment=3/3"),
         "tovrin-render-segment=3/3 is not K/N with N from 1 to 9999 and K from 0 to N-1"},
        {with("tovrin-render-segment", "tovrin-render-segment=0/0"),
         "tovrin-render-segment=0/0 is not K/N with N from 1 to 9999 and K from 0 to N-1"},
        {with("frames", "frames=0-20/20"), "frames=0-20/20 is not the share of segment 1/3 (6-13)"},
        {with("frames", "frames=6-13/99999999999"),
         "frames=6-13/99999999999 is not FIRST-END/TOTAL with a total from 1 to 1000000"},
        {with("flight", "flight=xyz"), "flight=\"xyz\" is not a digest of 16 hexadecimal digits"},
        {with("encoder", "encoder="), "encoder= names no encoder settings"},
        {with("fps", ""), "fps= is missing"},
        {good + " fps=10", "fps= comes twice"},
        {good + " colour=red", "\"colour\" is not a word of a segment label"},
        {good + " stray", "\"stray\" is not a key=value word"},
        {"", "tovrin-render-segment= is missing"},
    };
    for (const auto& row : rows) {
        SegmentLabel label;
        std::string problem;
        EXPECT_EQ(parseSegmentLabel(row.text, label, problem), row.problem.empty()) << row.text;
        EXPECT_EQ(problem, row.problem) << row.text;
    }
}

} // namespace
