// tovrin-render's options: parsing (whole numbers, sizes, seconds), the flight range, the usage.
#include "RenderOptions.h"

#include "camera/FlightCheck.h"
#include "foundation/NumberText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Largest side: the scene target is twice the window and GL textures stop at 16384 here.
const int maxSide = 8192;
// Most segments of one render: four digits in the segment's file name.
const long long maxSegments = 9999;

// Reads a whole number in decimal digits in [low, high] that must use up the whole text.
bool parseWhole(const std::string& text, long long low, long long high, long long& value)
{
    long long number = 0;
    if (!parseWholeNumber(text, number) || number < low || number > high)
        return false;
    value = number;
    return true;
}

// Reads WIDTHxHEIGHT; on failure says why.
bool parseSize(const std::string& text, RenderOptions& options, std::string& error)
{
    const size_t x = text.find('x');
    long long width = 0;
    long long height = 0;
    if (x == std::string::npos || !parseWhole(text.substr(0, x), 1, maxSide, width) ||
        !parseWhole(text.substr(x + 1), 1, maxSide, height)) {
        error = "--size needs WIDTHxHEIGHT in pixels, whole numbers from 2 to " + std::to_string(maxSide) + ", not " + text;
        return false;
    }
    if (width % 2 != 0 || height % 2 != 0) {
        error = "--size " + text + " has an odd side: H.264 in yuv420p needs an even width and height";
        return false;
    }
    options.width = int(width);
    options.height = int(height);
    return true;
}

// Reads --segment's K/N (or auto/N, K from the Slurm array task id); on failure says why.
bool parseSegment(const std::string& text, RenderOptions& options, std::string& error)
{
    const size_t slash = text.find('/');
    long long index = 0;
    long long count = 0;
    const std::string indexText = slash == std::string::npos ? "" : text.substr(0, slash);
    if (slash == std::string::npos || !parseWhole(text.substr(slash + 1), 1, maxSegments, count) ||
        (indexText != "auto" && !parseWhole(indexText, 0, maxSegments, index))) {
        error = "--segment needs K/N (segment K of N, K from 0, N from 1 to " + std::to_string(maxSegments) +
                ") or auto/N, not " + text;
        return false;
    }
    if (indexText == "auto") {
        const char* task = std::getenv("SLURM_ARRAY_TASK_ID");
        if (task == nullptr || !parseWhole(task, 0, maxSegments, index)) {
            error = "--segment " + text + " takes K from SLURM_ARRAY_TASK_ID, which is " +
                    (task == nullptr ? std::string("not set") : "not a segment number: " + std::string(task));
            return false;
        }
    }
    if (index >= count) {
        error = "--segment " + text + ": there is no segment " + std::to_string(index) + " of " +
                std::to_string(count) + " (K counts from 0 to N-1)";
        return false;
    }
    options.segmentIndex = int(index);
    options.segmentCount = int(count);
    return true;
}

// Seconds as the messages show them: 12.5, 90, 0.2.
std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Frames from `from` up to `to` at `fps`, at least one, in double: a range of 1e308 s stays
// comparable. A small allowance, so that 2 s at 5 fps is 10 frames although 0.2 has no exact
// binary form.
double framesBetween(double from, double to, int fps)
{
    const double frames = std::floor((to - from) * fps + 1e-6);
    return frames < 1.0 ? 1.0 : frames;
}

// Why the flight cannot be read, or "" when it is a regular file that opens for reading.
std::string unreadableReason(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::strerror(errno);
    struct stat status = {};
    const bool known = fstat(descriptor, &status) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!known)
        return std::strerror(error);
    if (S_ISDIR(status.st_mode))
        return "it is not a file";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    return "";
}

} // namespace

const char* renderUsage()
{
    return "usage: tovrin-render [--flight FILE] [--out FILE] [--frames-dir DIR] [--fps N]\n"
           "                     [--from SECONDS] [--to SECONDS] [--size WxH] [--no-audio]\n"
           "                     [--stop-at-bad-line] [--passes DIR]\n"
           "Renders a flight to an H.264/AAC MP4, frame by frame on a held clock (run it in the run directory).\n"
           "  --flight FILE     flight in camera.txt's format (default camera.txt)\n"
           "  --out FILE        the video (default flight.mp4; with --frames-dir only when given)\n"
           "  --frames-dir DIR  also write every frame as DIR/frame_000000.png, ...\n"
           "  --passes DIR      also write every render target of every frame as DIR/TARGET_000000.png\n"
           "                    (final, shadow-map, scene-colour, scene-depth, refraction, reflection,\n"
           "                    bloom-vertical, bloom-horizontal, bloom; distances and depth as grey)\n"
           "  --fps N           frames per second of flight (default 30)\n"
           "  --from SECONDS    flight time of the first frame (default 0)\n"
           "  --to SECONDS      flight time where the video ends (default: the end of the flight)\n"
           "  --size WxH        video, window and render-target size, even numbers (default 1024x768)\n"
           "  --no-audio        no soundtrack (default: sounds/jungleNoise.mp3, looped)\n"
           "  --stop-at-bad-line  render a flight only up to its first bad line (default: refuse it)\n"
           "  --segment K/N     render only segment K (from 0) of N, video only, into the segments folder;\n"
           "                    auto/N takes K from SLURM_ARRAY_TASK_ID; a finished one is not rendered again\n"
           "  --segments-dir DIR  the segments folder (default segments)\n"
           "  --join DIR        join the segments in DIR into --out, adding the soundtrack\n"
           "Without a display it starts a private Xvfb of its own.\n";
}

bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error)
{
    bool outputGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return true;
        }
        if (option == "--no-audio") {
            options.audio = false;
            continue;
        }
        if (option == "--stop-at-bad-line") {
            options.stopAtBadLine = true;
            continue;
        }
        if (option != "--flight" && option != "--out" && option != "--frames-dir" && option != "--fps" &&
            option != "--from" && option != "--to" && option != "--size" && option != "--segment" &&
            option != "--segments-dir" && option != "--join" && option != "--passes") {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        long long whole = 0;
        double number = 0.0;
        if (option == "--flight") {
            options.flightFile = value;
        } else if (option == "--out") {
            options.outputFile = value;
            outputGiven = true;
        } else if (option == "--frames-dir") {
            options.framesDirectory = value;
        } else if (option == "--passes") {
            options.passesDirectory = value;
        } else if (option == "--fps") {
            if (!parseWhole(value, 1, 1000, whole)) {
                error = "--fps needs a whole number of frames per second from 1 to 1000, not " + value;
                return false;
            }
            options.fps = int(whole);
        } else if (option == "--size") {
            if (!parseSize(value, options, error))
                return false;
        } else if (option == "--segment") {
            if (!parseSegment(value, options, error))
                return false;
        } else if (option == "--segments-dir" || option == "--join") {
            options.segmentsDirectory = value;
            options.joinAsked = options.joinAsked || option == "--join";
        } else {
            if (!parseNumber(value, number)) {
                error = option + " needs a number of seconds, not " + value;
                return false;
            }
            (option == "--from" ? options.from : options.to) = number;
            options.toGiven = options.toGiven || option == "--to";
        }
    }
    if ((options.segmentIndex >= 0 || options.joinAsked) && !options.passesDirectory.empty()) {
        error = "--passes draws the frames here; it goes with neither --segment nor --join";
        return false;
    }
    if (options.segmentIndex >= 0 && (options.joinAsked || !options.framesDirectory.empty() || outputGiven)) {
        error = "--segment writes its video into the segments folder; it goes with neither --out, --frames-dir nor --join";
        return false;
    }
    if (options.joinAsked && !options.framesDirectory.empty()) {
        error = "--join makes one video of the segments; it does not go with --frames-dir";
        return false;
    }
    // Frames alone were asked for: no video unless --out says where.
    if ((!options.framesDirectory.empty() || !options.passesDirectory.empty()) && !outputGiven)
        options.outputFile.clear();
    if (options.outputFile.empty() && options.framesDirectory.empty() && options.passesDirectory.empty()) {
        error = "--out needs a file name";
        return false;
    }
    return true;
}

bool checkFlight(RenderOptions& options, std::string& error, std::string& notice)
{
    const std::string reason = unreadableReason(options.flightFile);
    std::ifstream file;
    if (reason.empty())
        file.open(options.flightFile);
    if (!reason.empty() || !file.is_open()) {
        error = "cannot read the flight " + options.flightFile + ": " + (reason.empty() ? std::strerror(errno) : reason);
        return false;
    }
    const FlightCheck flight = checkFlightLines(file);
    if (file.bad()) {
        error = "cannot read the flight " + options.flightFile + ": a read failed";
        return false;
    }
    if (flight.badLine != 0) {
        // Playback would read such a line across its neighbours or stop at it, without a word.
        const std::string where = "line " + std::to_string(flight.badLine) + " of " + options.flightFile + ": " + flight.problem;
        if (!options.stopAtBadLine) {
            error = where + "; --stop-at-bad-line renders the flight up to it";
            return false;
        }
        if (flight.samples == 0) {
            error = where + ", and no sample comes before it";
            return false;
        }
        notice = where + "; rendering the flight up to " + seconds(flight.lastTime) + " s, before it";
    }
    if (flight.samples == 0) {
        error = "the flight " + options.flightFile +
                " has no complete sample (six numbers each: time, x, y, z, yaw, pitch)";
        return false;
    }
    const std::string range = " is outside the flight " + options.flightFile + " (0 to " + seconds(flight.lastTime) + " s)";
    const bool toGiven = options.toGiven;
    if (options.from < 0.0 || options.from > flight.lastTime) {
        error = "--from " + seconds(options.from) + range;
        return false;
    }
    if (toGiven && (options.to < 0.0 || options.to > flight.lastTime)) {
        error = "--to " + seconds(options.to) + range;
        return false;
    }
    if (toGiven && options.from > options.to) {
        error = "--from " + seconds(options.from) + " is after --to " + seconds(options.to);
        return false;
    }
    if (!toGiven)
        options.to = flight.lastTime;
    const double frames = framesBetween(options.from, options.to, options.fps);
    if (frames > double(maxVideoFrames)) {
        char count[64];
        std::snprintf(count, sizeof count, "%.0f", frames);
        error = "from " + seconds(options.from) + " to " + seconds(options.to) + " s at " + std::to_string(options.fps) +
                " fps is " + count + " frames; one render takes at most " + std::to_string(maxVideoFrames) +
                " (--from and --to choose a part)";
        return false;
    }
    return true;
}

long long videoFrameCount(const RenderOptions& options)
{
    const double frames = framesBetween(options.from, options.to, options.fps);
    return frames >= double(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(frames);
}
