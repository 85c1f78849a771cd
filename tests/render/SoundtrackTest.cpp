// Soundtrack started late in a flight: it seeks instead of decoding the way there, and must land on
// the very samples that decoding from the start gives, also past the loop's end and far beyond it.
#include "Soundtrack.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// The ambience: a 40-second loop, 44.1 kHz stereo.
const std::string ambience = tovrin_test::runDir() + "/sounds/jungleNoise.mp3";

// `count` sample frames from `offsetSeconds`, decoded from the start of the loop block by block.
std::vector<float> decodedFrom(double offsetSeconds, long count)
{
    Soundtrack soundtrack;
    std::string error;
    EXPECT_TRUE(soundtrack.open(ambience, 0.0, error)) << error;
    long long skip = std::llround(offsetSeconds * soundtrack.rate());
    while (skip > 0) {
        const long block = long(std::min<long long>(skip, 65536));
        soundtrack.next(block);
        skip -= block;
    }
    return soundtrack.next(count);
}

TEST(SoundtrackTest, StartsOnTheSamplesDecodingFromTheStartGives)
{
    const struct {
        double offset;      // where the soundtrack is opened, flight seconds
        double equivalent;  // the same place within the first plays of the loop
    } rows[] = {
        {0.5, 0.5},
        {41.25, 41.25},     // into the second play
        {130.1, 130.1},     // the fourth
        {1e6 + 12.5, 12.5}, // 25000 plays on: the loop's length must be exact to the sample
    };
    const long count = 4096;
    for (const auto& row : rows) {
        Soundtrack late;
        std::string error;
        ASSERT_TRUE(late.open(ambience, row.offset, error)) << error;
        const std::vector<float> seeked = late.next(count);
        const std::vector<float> decoded = decodedFrom(row.equivalent, count);
        ASSERT_EQ(seeked.size(), decoded.size());
        float largest = 0.0f;
        float difference = 0.0f;
        for (size_t i = 0; i < seeked.size(); ++i) {
            largest = std::max(largest, std::fabs(decoded[i]));
            difference = std::max(difference, std::fabs(seeked[i] - decoded[i]));
        }
        EXPECT_GT(largest, 0.01f) << row.offset << " s: silence proves nothing";
        EXPECT_LT(difference, 1e-4f) << row.offset << " s";
    }
}

// A soundtrack that cannot be opened is named with the real reason: the system's for a file the
// system refuses, "not an MP3 file" only for one that opens and does not decode.
struct UnreadableRow {
    const char* name;
    std::function<void()> prepare; // makes sound.mp3 what the row needs
    std::string reason;
};

class UnreadableSoundtrackTest : public ::testing::TestWithParam<UnreadableRow> {};

TEST_P(UnreadableSoundtrackTest, SaysWhyItCannotBeRead)
{
    // The working folder is open to an ordinary user; only sound.mp3 itself may refuse.
    std::filesystem::permissions(".", std::filesystem::perms::all);
    GetParam().prepare();
    // Root reads any file whatever its mode: the refusal needs an ordinary user's rights.
    const bool asNobody = geteuid() == 0;
    if (asNobody) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    Soundtrack soundtrack;
    std::string error;
    const bool opened = soundtrack.open("sound.mp3", 0.0, error);
    if (asNobody) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, "cannot read the soundtrack sound.mp3: " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnreadableSoundtrackTest,
    ::testing::Values(
        UnreadableRow{"Missing", [] {}, "no such file"},
        UnreadableRow{"NotAnMp3", [] { tovrin_test::writeFile("sound.mp3", "ID3 but nothing after it"); },
                      "not an MP3 file"},
        UnreadableRow{"Folder", [] { std::filesystem::create_directory("sound.mp3"); }, "it is not a regular file"},
        UnreadableRow{"PermissionDenied",
                      [] {
                          std::filesystem::copy_file(ambience, "sound.mp3");
                          std::filesystem::permissions("sound.mp3", std::filesystem::perms::none);
                      },
                      "Permission denied"}),
    [](const ::testing::TestParamInfo<UnreadableRow>& row) { return std::string(row.param.name); });

} // namespace
