// The ambience through the real sound layer: SDL's disk audio driver records what would be
// heard into a file (11 plays of the clip, then silence); without any device the stream plays
// to nowhere; a missing or broken file prints one line and nothing else happens.
#include "sound/SdlSystem.h"
#include "sound/SoundManager.h"

#include "SoundFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int mixRate = 48000;  // the layer's mixer rate, which the disk driver records
constexpr int outputChannels = 2;  // stereo: SDL's disk driver has no speaker layout of its own
constexpr int quiet = 64;          // 16-bit sample values below this count as silence

const char* const ambiencePath = "sounds/jungleNoise.mp3";

// Records everything the layer plays into `file`, much faster than real time.
void useDiskDriver(const char* file)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file, 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // milliseconds per buffer instead of its real duration
}

// Starts the manager and the ambience as the entry point does; returns what they printed.
std::vector<std::string> startSound()
{
    tovrin_test::StdoutCapture capture;
    soundManager = new SoundManager();
    startAmbientSound();
    return capture.finish();
}

// Reads the disk driver's recording once it holds at least `frames` frames (16-bit stereo).
std::vector<std::int16_t> recording(const char* file, size_t frames)
{
    const size_t bytes = frames * outputChannels * sizeof(std::int16_t);
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((data = tovrin_test::readFile(file)).size() < bytes && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::int16_t> samples(data.size() / sizeof(std::int16_t));
    memcpy(samples.data(), data.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

class SdlSystemTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete soundManager;
        soundManager = nullptr;
    }
};

struct ClipCase {
    int rate;    // sample rate of the clip
    int frames;  // frames of one play (50 ms)
};

// Shows the clip in test listings instead of the case's bytes.
void PrintTo(const ClipCase& c, std::ostream* out)
{
    *out << c.rate << " Hz clip, " << c.frames << " frames a play";
}

class AmbiencePlayback : public SdlSystemTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(AmbiencePlayback, PlaysTheClipElevenTimesWithoutGapsThenFallsSilent)
{
    const ClipCase clip = GetParam();
    const auto mp3 = tovrin_test::encodeSineMp3(clip.rate, clip.frames, 441.0, 0.5);
    tovrin_test::writeFile(ambiencePath, std::string(mp3.begin(), mp3.end()));
    useDiskDriver("heard.raw");

    EXPECT_EQ(std::vector<std::string>{}, startSound());
    EXPECT_EQ(1, soundManager->numDrivers);
    // Eleven plays at the mixer's rate, then half a second that must be silent.
    const size_t playedFrames = static_cast<size_t>(11.0 * clip.frames * mixRate / clip.rate + 0.5);
    const std::vector<std::int16_t> heard = recording("heard.raw", playedFrames + mixRate);
    delete soundManager;
    soundManager = nullptr;

    // The left channel tells it all: the clip is mono and plays on both sides.
    std::vector<int> left;
    for (size_t i = 0; i + 1 < heard.size(); i += outputChannels) {
        ASSERT_EQ(heard[i], heard[i + 1]) << "frame " << i / 2;
        left.push_back(heard[i]);
    }
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < quiet)
        ++first;
    ASSERT_LT(first, left.size()) << "nothing but silence was played";
    size_t last = left.size() - 1;
    while (std::abs(left[last]) < quiet)
        --last;
    EXPECT_NEAR(static_cast<double>(playedFrames), static_cast<double>(last - first + 1), 12.0);
    ASSERT_GT(left.size() - last, static_cast<size_t>(mixRate / 2)) << "the recording ends before the silence";

    // No gap between plays: a 441 Hz sine at half scale is never quiet for more than a sample or two.
    size_t quietRun = 0;
    size_t longestQuietRun = 0;
    double energy = 0.0;
    for (size_t i = first; i <= last; ++i) {
        quietRun = std::abs(left[i]) < quiet ? quietRun + 1 : 0;
        longestQuietRun = std::max(longestQuietRun, quietRun);
        energy += static_cast<double>(left[i]) * left[i];
    }
    EXPECT_LE(longestQuietRun, 3u);
    EXPECT_NEAR(0.5 * 32767 / std::sqrt(2.0), std::sqrt(energy / (last - first + 1)), 600.0);
    for (size_t i = last + 1; i < left.size(); ++i)
        ASSERT_EQ(0, left[i]) << "sound after the eleventh play, frame " << i;
}

// At the mixer's rate the clip plays sample for sample; at the ambience's 44.1 kHz it is resampled.
INSTANTIATE_TEST_SUITE_P(Rates, AmbiencePlayback, ::testing::Values(ClipCase{48000, 2400}, ClipCase{44100, 2205}),
                         [](const ::testing::TestParamInfo<ClipCase>& info) {
                             return "At" + std::to_string(info.param.rate) + "Hz";
                         });

// Mean-square level in dB of the left channel of 16-bit stereo frames [first, last).
double leftLevelDb(const std::vector<std::int16_t>& stereo, size_t first, size_t last)
{
    double energy = 0.0;
    for (size_t frame = first; frame < last; ++frame)
        energy += double(stereo[2 * frame]) * stereo[2 * frame];
    return 10.0 * std::log10(energy / double(last - first) / (32768.0 * 32768.0));
}

// Mean-square level in dB of mono float samples [first, last).
double levelDb(const std::vector<float>& samples, size_t first, size_t last)
{
    double energy = 0.0;
    for (size_t i = first; i < last; ++i)
        energy += double(samples[i]) * samples[i];
    return 10.0 * std::log10(energy / double(last - first));
}

// The ambience is 44.1 kHz and the mixer runs at 48 kHz: high tones must cross that conversion
// at their level (interpolating between neighbouring samples lost 1.5 dB at 10 kHz, 2.8 dB at 14 kHz).
TEST_F(SdlSystemTest, HighTonesKeepTheirLevelThroughTheRateConversion)
{
    for (const double frequency : {10000.0, 14000.0}) {
        SCOPED_TRACE(std::to_string(int(frequency)) + " Hz");
        const int clipFrames = 44100;
        const auto mp3 = tovrin_test::encodeSineMp3(44100, clipFrames, frequency, 0.5);
        tovrin_test::writeFile(ambiencePath, std::string(mp3.begin(), mp3.end()));
        const tovrin_test::DecodedAudio clip = tovrin_test::decodeMp3(ambiencePath);
        ASSERT_EQ(size_t(clipFrames), clip.frames());
        const std::string heardFile = "heard" + std::to_string(int(frequency)) + ".raw";
        useDiskDriver(heardFile.c_str());

        EXPECT_EQ(std::vector<std::string>{}, startSound());
        const std::vector<std::int16_t> heard = recording(heardFile.c_str(), 2 * mixRate);
        delete soundManager;
        soundManager = nullptr;
        size_t start = 0;
        while (2 * start < heard.size() && std::abs(heard[2 * start]) < quiet)
            ++start;
        ASSERT_GE(heard.size() / 2, start + mixRate) << "the first play was not recorded";

        // The middle half of the first play against the middle half of the clip.
        EXPECT_NEAR(levelDb(clip.samples, clipFrames / 4, clipFrames * 3 / 4),
                    leftLevelDb(heard, start + mixRate / 4, start + mixRate * 3 / 4), 0.3);
    }
}

struct DeviceBufferCase {
    const char* name;
    unsigned int length;  // setDSPBufferSize's arguments; 0: not called
    int count;
    int deviceFrames;     // frames of the device buffer SDL is asked for
};

class DeviceBuffer : public SdlSystemTest, public ::testing::WithParamInterface<DeviceBufferCase> {};

// The device holds every buffer the mixer queues, so a sound server keeps that much ahead.
TEST_P(DeviceBuffer, HoldsLengthTimesCountFrames)
{
    const DeviceBufferCase c = GetParam();
    useDiskDriver("heard.raw");
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD_System_Create(&system));
    if (c.length != 0) {
        EXPECT_EQ(FMOD_OK, system->setDSPBufferSize(c.length, c.count));
    }
    EXPECT_EQ(FMOD_OK, system->init(100, FMOD_INIT_NORMAL, nullptr));
    EXPECT_EQ(c.deviceFrames, dynamic_cast<SdlSystem&>(*system).deviceBufferFrames());
    EXPECT_EQ(FMOD_OK, system->release());
}

INSTANTIATE_TEST_SUITE_P(Settings, DeviceBuffer,
                         ::testing::Values(DeviceBufferCase{"WithoutSetDSPBufferSize", 0, 0, 8192},
                                           DeviceBufferCase{"TheManagersTenBuffers", 1024, 10, 10240},
                                           DeviceBufferCase{"OneSmallBuffer", 256, 1, 256}),
                         [](const ::testing::TestParamInfo<DeviceBufferCase>& info) { return info.param.name; });

// On SDL's disk driver (an emulated device) the manager itself asks for 1024 x 10.
TEST_F(SdlSystemTest, TheManagerQueuesTenBuffersOnAnEmulatedDevice)
{
    useDiskDriver("heard.raw");
    soundManager = new SoundManager();
    EXPECT_EQ(FMOD_CAPS_HARDWARE_EMULATED, soundManager->caps);
    EXPECT_EQ(10240, dynamic_cast<SdlSystem&>(*soundManager->system).deviceBufferFrames());
}

// How far into the ambience file the decoder has read, from the kernel's view of our open files.
long ambienceReadPosition()
{
    namespace fs = std::filesystem;
    const fs::path ambience = fs::absolute(ambiencePath);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) != ambience)
            continue;
        const std::string info = tovrin_test::readFile("/proc/self/fdinfo/" + entry.path().filename().string());
        return std::stol(info.substr(info.find("pos:") + 4));
    }
    return -1;
}

TEST_F(SdlSystemTest, WithoutAnyDeviceTheAmbienceStreamsToNowhereInRealTime)
{
    const auto mp3 = tovrin_test::encodeSineMp3(44100, 2 * 44100, 441.0, 0.5);
    tovrin_test::writeFile(ambiencePath, std::string(mp3.begin(), mp3.end()));
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(std::vector<std::string>{}, startSound());
    EXPECT_EQ(0, soundManager->numDrivers);
    EXPECT_EQ(FMOD_OK, soundManager->result);
    // The two-second clip is read bit by bit as it plays, not all at once and not ahead of time.
    // Watched, not timed: on a busy machine the mixing thread may start late and run slowly, so
    // the bound on what it has read grows with the time that has passed (a lead of 0.9 s for the
    // decoder's read-ahead).
    const auto readPositionOnceIt = [](auto holds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        long position = ambienceReadPosition();
        while (!holds(position) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            position = ambienceReadPosition();
        }
        return position;
    };
    const long early = readPositionOnceIt([](long position) { return position > 0; });
    const long later = readPositionOnceIt([early](long position) { return position != early; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GT(early, 0);
    EXPECT_NE(later, early);
    EXPECT_LE(later, static_cast<long>(double(mp3.size()) * std::min(1.0, (seconds + 0.9) / 2.0)))
        << "read ahead of time after " << seconds << " s";
    // Released in the middle of a play: the mixing thread must stop and join (TearDown).
}

TEST_F(SdlSystemTest, CallsOutOfOrderOrOutOfRangeFailWithTheirOwnCodes)
{
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_OK, FMOD_System_Create(&system));
    FMOD::Sound* sound = nullptr;
    char name[8];
    // Before init: no streams; no drivers to ask about.
    EXPECT_EQ(FMOD_ERR_UNINITIALIZED, system->createStream(ambiencePath, FMOD_2D, nullptr, &sound));
    EXPECT_EQ(nullptr, sound);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, system->getDriverInfo(0, name, sizeof name, nullptr));
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, system->setDSPBufferSize(1024, 0));
    // Without a device only the no-sound output can start.
    EXPECT_EQ(FMOD_ERR_OUTPUT_NODRIVERS, system->init(100, FMOD_INIT_NORMAL, nullptr));
    EXPECT_EQ(FMOD_OK, system->setOutput(FMOD_OUTPUTTYPE_NOSOUND));
    EXPECT_EQ(FMOD_OK, system->init(100, FMOD_INIT_NORMAL, nullptr));
    // After init the mixer's settings are fixed.
    EXPECT_EQ(FMOD_ERR_INITIALIZED, system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO));
    EXPECT_EQ(FMOD_ERR_INITIALIZED, system->init(100, FMOD_INIT_NORMAL, nullptr));
    // A handle the system did not make is refused, not played.
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE,
              system->playSound(FMOD_CHANNEL_FREE, reinterpret_cast<FMOD::Sound*>(name), false, nullptr));
    EXPECT_EQ(FMOD_OK, system->release());
}

struct BrokenFileCase {
    const char* name;
    const char* contents;  // null: no file at all
    const char* line;      // the one line printed
};

// Shows the expected line in test listings instead of the case's bytes.
void PrintTo(const BrokenFileCase& c, std::ostream* out)
{
    *out << c.line;
}

class BrokenAmbience : public SdlSystemTest, public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(BrokenAmbience, PrintsOneLineAndPlaysNothing)
{
    const BrokenFileCase c = GetParam();
    if (c.contents != nullptr)
        tovrin_test::writeFile(ambiencePath, c.contents);
    useDiskDriver("heard.raw");

    EXPECT_EQ(std::vector<std::string>{c.line}, startSound());
    const std::vector<std::int16_t> heard = recording("heard.raw", mixRate / 10);
    for (std::int16_t sample : heard)
        ASSERT_EQ(0, sample);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenAmbience,
    ::testing::Values(BrokenFileCase{"Missing", nullptr, "FMOD error! (6) File not found."},
                      BrokenFileCase{"NotAnMp3", "jungle noises, written down\n",
                                     "FMOD error! (8) Unsupported file or audio format."},
                      BrokenFileCase{"Empty", "", "FMOD error! (8) Unsupported file or audio format."}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });

} // namespace
