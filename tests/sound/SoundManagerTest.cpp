// SoundManager against a recording back-end: the calls of the start-up sequence and of the
// ambience start, the values passed, and the exact lines printed to standard output.
#include "sound/SoundManager.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// What the recording back-end reports and how its calls answer.
struct Device {
    // The default device is current, has one driver and reports 5.1, so an ordinary start-up takes
    // the plain path.
    unsigned int version = FMOD_VERSION;
    int numDrivers = 1;
    FMOD_CAPS caps = FMOD_CAPS_NONE;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_5POINT1;
    std::string driverName = "HDA Intel PCH: ALC892 Analog";
    // init consults only this list, never fails; each system steps through it with its own
    // counter.
    std::vector<FMOD_RESULT> initResults;     // results of successive init calls (then FMOD_OK)
    std::map<std::string, FMOD_RESULT> fails;  // call name -> result it returns instead of FMOD_OK
};

// The back-end reads this at each call, so a test must set it before startUp builds the manager.
Device device;                   // the device of the running test
// Shared by all systems the factory makes; startUp clears it, and tests clear it again to watch
// later calls only.
std::vector<std::string> calls;  // every call the back-end received, with its arguments

class RecordingSound : public FMOD::Sound {
public:
    // Records the count; it cannot fail, even if fails names it.
    FMOD_RESULT setLoopCount(int loopCount) override
    {
        calls.push_back("setLoopCount " + std::to_string(loopCount));
        return FMOD_OK;
    }
};

class RecordingSystem : public FMOD::System {
public:
    // The version is written even when fails makes the call return an error, so the manager still
    // sees a version.
    FMOD_RESULT getVersion(unsigned int* version) override
    {
        *version = device.version;
        return record("getVersion");
    }
    FMOD_RESULT getNumDrivers(int* numDrivers) override
    {
        *numDrivers = device.numDrivers;
        return record("getNumDrivers");
    }
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output) override { return record("setOutput", {output}); }
    // The trailing 1s in "getDriverCaps 0 1 1" mean both frequency pointers were null.
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* minFrequency, int* maxFrequency,
                              FMOD_SPEAKERMODE* speakerMode) override
    {
        *caps = device.caps;
        *speakerMode = device.speakerMode;
        return record("getDriverCaps", {id, minFrequency == nullptr, maxFrequency == nullptr});
    }
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakerMode) override
    {
        return record("setSpeakerMode", {speakerMode});
    }
    FMOD_RESULT setDSPBufferSize(unsigned int bufferLength, int numBuffers) override
    {
        return record("setDSPBufferSize", {static_cast<long>(bufferLength), numBuffers});
    }
    // snprintf keeps at most nameLength - 1 characters, so a longer name comes back cut and
    // terminated.
    FMOD_RESULT getDriverInfo(int id, char* name, int nameLength, FMOD_GUID* guid) override
    {
        snprintf(name, nameLength, "%s", device.driverName.c_str());
        return record("getDriverInfo", {id, nameLength, guid == nullptr});
    }
    FMOD_RESULT setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT format, int numOutputChannels,
                                  int maxInputChannels, FMOD_DSP_RESAMPLER resampleMethod) override
    {
        return record("setSoftwareFormat", {sampleRate, format, numOutputChannels, maxInputChannels, resampleMethod});
    }
    // The call is recorded before its answer is picked, so a failed init still shows in calls.
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData) override
    {
        record("init", {maxChannels, static_cast<long>(flags), extraDriverData == nullptr});
        if (initCalls < device.initResults.size())
            return device.initResults[initCalls++];
        return FMOD_OK;
    }
    // Records itself, not through record, and looks up fails directly; on failure *sound stays
    // untouched.
    FMOD_RESULT createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exInfo,
                             FMOD::Sound** sound) override
    {
        calls.push_back(std::string("createStream ") + name + " " + std::to_string(mode) + " " +
                        std::to_string(exInfo == nullptr));
        const auto failure = device.fails.find("createStream");
        if (failure != device.fails.end())
            return failure->second;
        *sound = &stream;
        return FMOD_OK;
    }
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelId, FMOD::Sound* sound, bool paused,
                          FMOD::Channel** channel) override
    {
        // The second argument is 1 only when the manager passes back the very sound createStream
        // handed out.
        return record("playSound", {channelId, sound == &stream, paused, channel != nullptr});
    }
    // Records first, then deletes itself; nothing touches members after delete, so returning is
    // sound.
    FMOD_RESULT release() override
    {
        record("release");
        delete this;
        return FMOD_OK;
    }

private:
    // Notes a call with its arguments and answers it as the device says.
    FMOD_RESULT record(const std::string& name, std::initializer_list<long> arguments = {})
    {
        // Each argument follows the name after a space, so enums and flags show as their numeric
        // values.
        std::string call = name;
        for (long argument : arguments)
            call += " " + std::to_string(argument);
        calls.push_back(call);
        const auto failure = device.fails.find(name);
        return failure == device.fails.end() ? FMOD_OK : failure->second;
    }

    // A member, so it dies with the system when release deletes it.
    RecordingSound stream;
    size_t initCalls = 0;
};

// Each call yields a new system that its caller must release.
FMOD::System* makeRecordingSystem()
{
    return new RecordingSystem();
}

// Runs the start-up sequence on the device and returns the manager with its printed lines.
struct StartUp {
    SoundManager* manager;
    std::vector<std::string> output;
};
// Capture starts before the manager is built so its constructor's lines are caught; finish
// restores standard output. The factory stays installed until a TearDown resets it.
StartUp startUp()
{
    calls.clear();
    setSoundSystemFactory(&makeRecordingSystem);
    tovrin_test::StdoutCapture capture;
    SoundManager* manager = new SoundManager();
    return {manager, capture.finish()};
}

struct SequenceCase {
    const char* name;
    Device device;
    // Without getVersion and getNumDrivers, which every start-up makes first; the test prepends
    // them.
    std::vector<std::string> calls;   // after getVersion and getNumDrivers
    std::vector<std::string> output;  // lines on standard output
    // Compared while the manager still exists, before it is deleted.
    FMOD_RESULT result = FMOD_OK;     // SoundManager::result afterwards
};

// Queries of an ordinary driver, in order, for a driver reported with this speaker mode.
const std::vector<std::string> driverQueries = {"getDriverCaps 0 1 1", "setSpeakerMode 5", "getDriverInfo 0 256 1"};

// Takes first by value, so callers can pass temporaries and shared lists stay unchanged.
std::vector<std::string> join(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Starts from the default device, so each case names only what it changes; lambdas without
// captures convert to the function pointer.
Device with(void (*change)(Device&))
{
    Device d;
    change(d);
    return d;
}

// With no drivers the driver queries are skipped. SigmaTel matches case-sensitively anywhere in
// the name and adds setSoftwareFormat before init. Only the emulated cap adds setDSPBufferSize,
// between setSpeakerMode and getDriverInfo, even with other bits set. A CREATEBUFFER init makes
// one stereo retry, which prints only if it fails too.
const SequenceCase sequenceCases[] = {
    {"NoDevices", with([](Device& d) { d.numDrivers = 0; }), {"setOutput 2", "init 100 0 1"}, {}},
    {"OrdinaryDriver", Device{}, join(driverQueries, {"init 100 0 1"}), {}},
    {"SigmaTelDriver", with([](Device& d) { d.driverName = "SigmaTel High Definition Audio CODEC"; }),
     join(driverQueries, {"setSoftwareFormat 48000 5 0 0 1", "init 100 0 1"}), {}},
    {"SigmaTelInMiddleOfName", with([](Device& d) { d.driverName = "Realtek/SigmaTel"; }),
     join(driverQueries, {"setSoftwareFormat 48000 5 0 0 1", "init 100 0 1"}), {}},
    {"LowerCaseSigmatelDoesNotMatch", with([](Device& d) { d.driverName = "sigmatel audio"; }),
     join(driverQueries, {"init 100 0 1"}), {}},
    {"EmulatedDriver", with([](Device& d) { d.caps = FMOD_CAPS_HARDWARE_EMULATED | 0x1; }),
     {"getDriverCaps 0 1 1", "setSpeakerMode 5", "setDSPBufferSize 1024 10", "getDriverInfo 0 256 1", "init 100 0 1"},
     {}},
    {"OtherCapsOnly", with([](Device& d) { d.caps = 0x1 | 0x4; }), join(driverQueries, {"init 100 0 1"}), {}},
    {"InitCannotServeSpeakerMode",
     with([](Device& d) { d.initResults = {FMOD_ERR_OUTPUT_CREATEBUFFER}; }),
     join(driverQueries, {"init 100 0 1", "setSpeakerMode 2", "init 100 0 1"}), {}},
    {"StereoRetryFailsToo",
     with([](Device& d) { d.initResults = {FMOD_ERR_OUTPUT_CREATEBUFFER, FMOD_ERR_OUTPUT_CREATEBUFFER}; }),
     join(driverQueries, {"init 100 0 1", "setSpeakerMode 2", "init 100 0 1"}),
     {"FMOD error! (58) The output device cannot play the requested speaker mode."}, FMOD_ERR_OUTPUT_CREATEBUFFER},
    {"OtherInitFailureIsSilentAndNotRetried",
     with([](Device& d) { d.initResults = {FMOD_ERR_OUTPUT_INIT}; }), join(driverQueries, {"init 100 0 1"}), {},
     FMOD_ERR_OUTPUT_INIT},
    {"OldVersion", with([](Device& d) { d.version = 0x43206; }), join(driverQueries, {"init 100 0 1"}),
     {"Error!  You are using an old version of FMOD 00043206.  This program requires 00043207"}},
    {"FailingCallIsPrintedAndSequenceGoesOn",
     with([](Device& d) { d.fails["getDriverCaps"] = FMOD_ERR_INVALID_PARAM; }),
     join(driverQueries, {"init 100 0 1"}),
     {"FMOD error! (1) An invalid parameter was passed to this function."}},
    {"EachFailureGetsItsOwnLineInOrder",
     with([](Device& d) {
         // getVersion fails yet still reports 0x10000, so both its error line and the old-version
         // line print, followed by setOutput's failure.
         d.numDrivers = 0;
         d.version = 0x10000;
         d.fails["getVersion"] = FMOD_ERR_MEMORY;
         d.fails["setOutput"] = FMOD_ERR_INITIALIZED;
     }),
     {"setOutput 2", "init 100 0 1"},
     {"FMOD error! (5) Not enough memory.",
      "Error!  You are using an old version of FMOD 00010000.  This program requires 00043207",
      "FMOD error! (4) This setting can only be changed before init."}},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartUpSequence : public ::testing::TestWithParam<SequenceCase> {
protected:
    // Resets the factory so later tests get the real sound system.
    void TearDown() override { setSoundSystemFactory(nullptr); }
};

TEST_P(StartUpSequence, MakesTheCallsAndPrintsTheLinesOfItsDevice)
{
    const SequenceCase& c = GetParam();
    // Copied into the global before startUp so the back-end answers as this case's device.
    device = c.device;
    StartUp run = startUp();
    EXPECT_EQ(join({"getVersion", "getNumDrivers"}, c.calls), calls);
    EXPECT_EQ(c.output, run.output);
    EXPECT_EQ(c.result, run.manager->result);
    delete run.manager;
    // Deleting the manager must end with exactly one release.
    EXPECT_EQ("release", calls.back());
}

INSTANTIATE_TEST_SUITE_P(Devices, StartUpSequence, ::testing::ValuesIn(sequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

class SoundManagerTest : public ::testing::Test {
protected:
    // Resets fails and initResults so nothing carries over from earlier tests.
    void SetUp() override { device = Device{}; }
    void TearDown() override
    {
        // startAmbientSound works through this global, so tests store their manager here and it is
        // deleted here.
        delete soundManager;
        soundManager = nullptr;
        setSoundSystemFactory(nullptr);
    }
};

TEST_F(SoundManagerTest, KeepsWhatTheDriverReports)
{
    device.caps = FMOD_CAPS_HARDWARE_EMULATED;
    device.speakerMode = FMOD_SPEAKERMODE_7POINT1;
    // With the 256-byte field the manager keeps 255 characters plus the terminator.
    device.driverName = std::string(300, 'x');  // longer than the name field
    device.numDrivers = 3;
    soundManager = startUp().manager;
    EXPECT_EQ(FMOD_VERSION, soundManager->version);
    EXPECT_EQ(3, soundManager->numDrivers);
    EXPECT_EQ(FMOD_CAPS_HARDWARE_EMULATED, soundManager->caps);
    EXPECT_EQ(FMOD_SPEAKERMODE_7POINT1, soundManager->speakerMode);
    EXPECT_EQ(std::string(255, 'x'), soundManager->driverName);
}

TEST_F(SoundManagerTest, AmbienceIsALoopingStreamPlayedElevenTimesOnAFreeChannel)
{
    soundManager = startUp().manager;
    // Clears the start-up calls so only the ambience start remains.
    calls.clear();
    tovrin_test::StdoutCapture capture;
    startAmbientSound();
    EXPECT_EQ(std::vector<std::string>{}, capture.finish());
    // Mode 42 is loop, 2D and hardware; the stream itself goes to playSound, not paused.
    const std::vector<std::string> expected = {"createStream sounds/jungleNoise.mp3 42 1", "setLoopCount 10",
                                               "playSound -1 1 0 1"};
    EXPECT_EQ(expected, calls);
    EXPECT_EQ(FMOD_OK, soundManager->result);
}

TEST_F(SoundManagerTest, FailedStreamPrintsOneLineAndPlaysNothing)
{
    // Only createStream fails, so start-up itself runs normally.
    device.fails["createStream"] = FMOD_ERR_FILE_NOTFOUND;
    soundManager = startUp().manager;
    calls.clear();
    tovrin_test::StdoutCapture capture;
    startAmbientSound();
    const std::vector<std::string> expected = {"FMOD error! (6) File not found."};
    EXPECT_EQ(expected, capture.finish());
    // After the failed stream neither setLoopCount nor playSound is called.
    EXPECT_EQ(std::vector<std::string>{"createStream sounds/jungleNoise.mp3 42 1"}, calls);
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, soundManager->result);
}

TEST_F(SoundManagerTest, DeletingTheManagerReleasesTheSystemOnce)
{
    SoundManager* manager = startUp().manager;
    calls.clear();
    // The manager is deleted directly, not through the global, so TearDown has nothing to delete.
    delete manager;
    EXPECT_EQ(std::vector<std::string>{"release"}, calls);
}

} // namespace
