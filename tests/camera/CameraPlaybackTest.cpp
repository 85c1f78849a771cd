// Camera playback tests: replaying camera.txt against the window library's clock (held still and
// stepped by the test), restarts, unreadable samples, a missing file or one that is not a regular
// file, and a recorded flight replayed.
#include "camera/CameraTestSupport.h"

#include "support/TestMatrices.h"
#include "support/TestPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace camera_test;
using tovrin_test::readFile;
using tovrin_test::sameMatrix;
using tovrin_test::writeFile;

TEST(Camera, PlaybackShowsTheNextDueSample)
{
    // Any whitespace separates numbers; a CRLF line end and a missing last line end are fine.
    writeFile("camera.txt", "1.0 1 2 3 10 5\n"
                            "2.0\t60 -1\n70 20 -120\r\n"
                            "3.0 7 8 9 30 15");
    setClock(0.0);
    Camera& camera = Camera::instance();
    const Pose none = {0, 0, 0, 0, 0};
    const Pose first = {1, 2, 3, 10, 5};
    const Pose second = {60, -1, 70, 20, -120}; // outside the flight box and pitch limit: shown as is
    const Pose third = {7, 8, 9, 30, 15};
    struct Step {
        double clock;
        Pose expected;
        double expectedNextSampleTime;
    };
    const Step steps[] = {
        {0.0, none, 0.0},    // no time has passed: nothing read yet
        {0.5, first, 1.0},   // runs one sample ahead of the clock
        {1.0, first, 1.0},   // not past 1.0 yet
        {1.001, second, 2.0},
        {2.0, second, 2.0},  // the 2.0 sample stays until the clock exceeds 2.0
        {2.5, third, 3.0},
        {9.0, third, 3.0},   // end of file: the last pose stays
    };
    Matrix4 lastView = camera.view;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "clock " << s.clock);
        setClock(s.clock);
        camera.update();
        expectPose(camera, s.expected);
        EXPECT_EQ(camera.nextSampleTime, s.expectedNextSampleTime);
        // The view follows the pose; the previous view is last frame's.
        EXPECT_TRUE(sameMatrix(camera.previousView, lastView));
        lastView = camera.view;
    }
}

TEST(Camera, PlaybackRestartsOnEveryEntry)
{
    writeFile("camera.txt", "1 1 1 1 0 0\n2 2 2 2 0 0\n3 3 3 3 0 0\n");
    setClock(0.0);
    Camera& camera = Camera::instance();

    // A late first frame catches up through every due sample at once.
    setClock(2.5);
    camera.update();
    expectPose(camera, {3, 3, 3, 0, 0});

    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        setClock(10.0 + entry);
        camera.setMode(Camera::playbackMode);
        EXPECT_EQ(camera.nextSampleTime, 0.0);
        EXPECT_EQ(camera.startTime, 10.0 + entry);
        setClock(10.5 + entry);
        camera.update();
        expectPose(camera, {1, 1, 1, 0, 0});
    }
}

TEST(Camera, PlaybackStopsAtTheFirstUnreadableSample)
{
    struct Case {
        const char* file;
        Pose expected;
    };
    const Case cases[] = {
        {"1 1 2 3 90 10\n2 4 5", {1, 2, 3, 90, 10}},                   // cut short: not taken
        {"1 1 2 3 90 10\n2 4 5 x 0 0\n3 7 8 9 0 0\n", {1, 2, 3, 90, 10}}, // not a number: reading ends
        {"1 1 2 3 90 10\n\n\n", {1, 2, 3, 90, 10}},
        {"1 1 2 3 90 10 2 4 5 6 80 70", {4, 5, 6, 80, 70}},            // line breaks do not matter
    };
    setClock(0.0);
    Camera& camera = Camera::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile("camera.txt", c.file);
        setClock(0.0);
        camera.setMode(Camera::playbackMode);
        setClock(100.0);
        camera.update();
        camera.update();
        expectPose(camera, c.expected);
    }
}

TEST(Camera, PlaybackWithoutAFileKeepsTheLastSampleRead)
{
    // Nothing read since start: the pose is all zeros.
    setClock(0.0);
    Camera& camera = Camera::instance();
    setClock(1.0);
    camera.update();
    expectPose(camera, {0, 0, 0, 0, 0});

    // A sample read once survives record mode and a later playback without a file.
    writeFile("camera.txt", "0.5 4 5 6 70 -10\n");
    camera.setMode(Camera::playbackMode);
    setClock(2.0);
    camera.update();
    expectPose(camera, {4, 5, 6, 70, -10});

    camera.setMode(Camera::recordMode);
    camera.addMovement(0, 0, 1);
    camera.update();
    EXPECT_NE(camera.position.x, 4.0f);

    std::remove("camera.txt");
    camera.setMode(Camera::playbackMode);
    setClock(3.0);
    camera.update();
    expectPose(camera, {4, 5, 6, 70, -10});
}

TEST(Camera, PlaybackOfAFlightThatIsNotARegularFileReadsNothing)
{
    // A FIFO gets a writer that feeds it one sample (due after the clock's time) whenever it can
    // be opened for writing, that is while anything has it open for reading: a camera that opened
    // it would wait for that writer and then show the sample.
    const struct {
        const char* what;
        int (*make)();
    } cases[] = {
        {"FIFO", [] { return mkfifo("camera.txt", 0600); }},
        {"directory", [] { return mkdir("camera.txt", 0700); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("camera.txt");
        ASSERT_EQ(c.make(), 0);
        std::atomic<bool> stop{false}, finished{false};
        std::thread feeder;
        if (std::string(c.what) == "FIFO")
            feeder = std::thread([&stop, &finished] {
                for (;;) {
                    const int fifo = open("camera.txt", O_WRONLY);
                    if (fifo < 0 || stop)
                        break;
                    // A reader that does not read must not block the writer.
                    fcntl(fifo, F_SETFL, O_NONBLOCK);
                    const char sample[] = "5 4 5 6 70 -10\n";
                    (void)!write(fifo, sample, sizeof sample - 1);
                    close(fifo);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                finished = true;
            });

        // Both ways into playback: the camera's construction (first row) and a mode change.
        setClock(0.0);
        Camera& camera = Camera::instance();
        camera.setMode(Camera::playbackMode);
        setClock(1.0);
        camera.update();
        expectPose(camera, {0, 0, 0, 0, 0});

        if (feeder.joinable()) {
            // Open the FIFO for reading until the feeder's waiting open has returned and it has ended.
            stop = true;
            while (!finished) {
                const int reader = open("camera.txt", O_RDONLY | O_NONBLOCK);
                if (reader >= 0)
                    close(reader);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            feeder.join();
        }
        rmdir("camera.txt");
    }
}

TEST(Camera, ARecordedFlightReplays)
{
    setClock(0.0);
    Camera& camera = recordingCamera({0, 5, 10, 180, 0});
    camera.addMovement(0.01f, 0, 0.01f);
    std::vector<Pose> flown;
    for (int frame = 1; frame <= 3; ++frame) {
        setClock(0.1 * frame);
        camera.addYaw(7.5f);
        camera.addPitch(-3.25f);
        camera.update();
        flown.push_back({camera.position.x, camera.position.y, camera.position.z, camera.yaw, camera.pitch});
    }
    writeFile("camera.txt", readFile("camera_recorded.txt"));

    setClock(1.0);
    camera.setMode(Camera::playbackMode);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        setClock(1.0 + 0.1 * frame - 0.05);
        camera.update();
        expectPose(camera, flown[frame - 1], 1e-4f);
    }
}
