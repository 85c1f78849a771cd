// The camera's own replay of camera.txt (lazy, silent at the end, as the program has always read it)
// against the one reader of the format (foundation/FlightFile), over a table of files: good,
// broken, equal times, comments, CRLF, a byte-order mark. Up to the reader's first bad line the two
// show the same pose at every clock time; where the row says so, they also agree after it (the
// camera stops at the same line). Then the samples handed to the camera (Camera::playbackSamples,
// as the video renderer does) replay exactly as the file does.
#include "camera/CameraTestSupport.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace camera_test;

namespace {

struct FlightRow {
    const char* name;
    std::string text;
    size_t samples;         // the reader's good samples
    bool cameraStopsThere;  // the camera takes no sample after the reader's first bad line either
};

const FlightRow rows[] = {
    {"good", "0 1 2 3 10 5\n0.5 2 3 4 20 6\n1 3 4 5 30 7\n", 3, true},
    {"no line end at the end", "0 1 2 3 10 5\n1 3 4 5 30 7", 2, true},
    {"CRLF line ends", "0 1 2 3 10 5\r\n0.5 2 3 4 20 6\r\n1 3 4 5 30 7\r\n", 3, true},
    {"tabs and blank lines", "\n0\t1 2 3 10 5\n\n  \n0.5 2 3 4\t20 6\n", 2, true},
    {"equal times", "0 1 2 3 10 5\n0.5 2 3 4 20 6\n0.5 9 9 9 90 9\n1 3 4 5 30 7\n", 4, true},
    {"a comment before the samples", "# time x y z yaw pitch\n0 1 2 3 10 5\n", 0, true},
    {"a comment among the samples", "0 1 2 3 10 5\n# pause\n1 3 4 5 30 7\n", 1, true},
    {"a word among the samples", "0 1 2 3 10 5\n0.5 2 3 four 20 6\n1 3 4 5 30 7\n", 1, true},
    {"a byte-order mark", "\xEF\xBB\xBF" "0 1 2 3 10 5\n1 3 4 5 30 7\n", 0, true},
    // The camera reads numbers across line ends, so after a short line it goes on out of step:
    // the reader refuses the line, and before it the two agree.
    {"a sample cut short", "0 1 2 3 10 5\n0.5 2 3 4 20\n1 3 4 5 30 7\n", 1, false},
    {"a seventh number", "0 1 2 3 10 5\n0.5 2 3 4 20 6 7\n1 3 4 5 30 7\n", 1, false},
    {"time going back", "0 1 2 3 10 5\n1 2 3 4 20 6\n0.5 3 4 5 30 7\n", 2, false},
};

// The pose the camera shows at `clock`, by the camera's rule over the reader's samples: it takes
// every sample due by now and the first one beyond, and shows the last one taken.
Pose poseByTheRule(const std::vector<FlightSample>& samples, double clock)
{
    Pose shown = {0, 0, 0, 0, 0};
    double lastTaken = 0.0;
    for (size_t k = 0; k < samples.size() && clock > lastTaken; ++k) {
        shown = {samples[k].x, samples[k].y, samples[k].z, samples[k].yaw, samples[k].pitch};
        lastTaken = samples[k].time;
    }
    return shown;
}

// The clock times to look at: each sample's time, just after it, and long after the end.
std::vector<double> clockTimes(const std::vector<FlightSample>& samples)
{
    std::vector<double> times;
    for (const FlightSample& sample : samples) {
        times.push_back(sample.time);
        times.push_back(sample.time + 1e-3);
    }
    times.push_back(100.0);
    // Forwards only, as a clock runs (equal and decreasing sample times would repeat or go back).
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// Replays from the start (the camera reopens its flight on a mode change) and compares at each
// clock time up to `until`.
void expectReplay(const std::vector<FlightSample>& samples, double until, const std::string& name)
{
    Camera& camera = Camera::instance();
    setClock(0.0);
    camera.setMode(Camera::playbackMode);
    // At clock 0 nothing is taken yet, and the camera still shows the pose held from before.
    for (double clock : clockTimes(samples)) {
        if (clock <= 0.0)
            continue;
        if (clock > until)
            break;
        SCOPED_TRACE(testing::Message() << name << ", clock " << clock);
        setClock(clock);
        camera.update();
        expectPose(camera, poseByTheRule(samples, clock));
    }
}

} // namespace

TEST(CameraFlightFile, TheCameraAndTheReaderAgree)
{
    for (const FlightRow& row : rows) {
        // The pose held from the row before goes back to the origin, where the rule starts.
        tovrin_test::writeFile("camera.txt", "1e-9 0 0 0 0 0\n");
        expectReplay(readFlightText("1e-9 0 0 0 0 0\n").samples, 1e9, "reset");
        tovrin_test::writeFile("camera.txt", row.text);
        FlightRead flight;
        std::string error;
        ASSERT_TRUE(readFlightFile("camera.txt", flight, error)) << row.name << ": " << error;
        EXPECT_EQ(flight.samples.size(), row.samples) << row.name;
        const double lastGood = flight.samples.empty() ? 0.0 : flight.samples.back().time;
        // Past the last good sample the camera may already be reading the bad line.
        expectReplay(flight.samples, row.cameraStopsThere ? 1e9 : lastGood, row.name);
    }
}

TEST(CameraFlightFile, HandedSamplesReplayAsTheFileDoes)
{
    const std::string text = "0 1 2 3 10 5\n0.5 2 3 4 20 6\n0.5 9 9 9 90 9\n1 3 4 5 30 7\n";
    FlightRead flight = readFlightText(text);
    ASSERT_EQ(flight.samples.size(), 4u);
    // The file is gone once the samples are handed over: a rewrite during a render changes nothing.
    tovrin_test::writeFile("camera.txt", "0 50 50 50 0 0\n");
    Camera::playbackSamples = std::make_shared<const std::vector<FlightSample>>(flight.samples);
    expectReplay(flight.samples, 1e9, "handed samples");
    // A restart of playback starts the samples again.
    expectReplay(flight.samples, 1e9, "handed samples, replayed again");
}
