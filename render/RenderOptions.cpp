// tovrin-render's options: parsing (whole numbers, sizes, seconds), the flight range, the usage.
#include "RenderOptions.h"

#include "commandline/CommandLine.h"
#include "foundation/FlightFile.h"
#include "foundation/NumberText.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The bit rates --bitrate takes: 10 kbit/s to 1000 Mbit/s.
const long long minBitrate = 10000;
// This also bounds the bare number before parseBitrate scales it, so value * scale is at most 1e9
// * 1e6 and cannot overflow a long long.
const long long maxBitrate = 1000000000;

// Reads a whole number (foundation/NumberText's rule: "30", "3e1" and "30.0" alike) in [low, high].
bool parseWhole(const std::string& text, long long low, long long high, long long& value)
{
    // Every whole-number option goes through this one rule, so "3e1" is accepted wherever "30" is.
    return parseWholeNumber(text, low, high, value);
}

// Reads WIDTHxHEIGHT; on failure says why.
bool parseSizeOption(const std::string& text, RenderOptions& options, std::string& error)
{
    long long width = 0;
    long long height = 0;
    // The lower bound of 1 lets a side of 1 through to the evenness check, which refuses it, so
    // the smallest accepted side is the 2 the message names.
    if (!parseSize(text, 1, maxSide, width, height)) {
        error = "--size needs WIDTHxHEIGHT in pixels, whole numbers from 2 to " + std::to_string(maxSide) + ", not " + text;
        return false;
    }
    // For example, 1024x767 parses but is refused here, because its height is odd.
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
    // Without a slash the first test below fails at once, so the empty indexText built for that
    // case is never parsed.
    const size_t slash = text.find('/');
    long long index = 0;
    long long count = 0;
    const std::string indexText = slash == std::string::npos ? "" : text.substr(0, slash);
    // When K is "auto", the short-circuit skips parsing it here, and it is taken from the
    // environment below. N is checked first, so "3/0" fails on N.
    if (slash == std::string::npos || !parseWhole(text.substr(slash + 1), 1, maxSegments, count) ||
        (indexText != "auto" && !parseWhole(indexText, 0, maxSegments, index))) {
        error = "--segment needs K/N (segment K of N, K from 0, N from 1 to " + std::to_string(maxSegments) +
                ") or auto/N, not " + text;
        return false;
    }
    if (indexText == "auto") {
        const char* task = std::getenv("SLURM_ARRAY_TASK_ID");
        // The task id obeys the same 0 to maxSegments range as a typed K. An unset variable and a
        // non-number each get their own message.
        if (task == nullptr || !parseWhole(task, 0, maxSegments, index)) {
            error = "--segment " + text + " takes K from SLURM_ARRAY_TASK_ID, which is " +
                    (task == nullptr ? std::string("not set") : "not a segment number: " + std::string(task));
            return false;
        }
    }
    // K counts from 0: "3/4" is the last segment, and "4/4" is refused here, including when K came
    // from SLURM_ARRAY_TASK_ID.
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
    // %g drops trailing zeros, so 12.5 shows as "12.5" and 90.0 as "90".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Frames from `from` up to `to` at `fps`, at least one (FrameRate::framesIn).
long double framesBetween(double from, double to, const FrameRate& fps)
{
    const long double frames = fps.framesIn(to - from);
    // A zero-length range, with from equal to to, still gives one frame, because any count below
    // one is raised to one.
    return frames < 1.0L ? 1.0L : frames;
}

// Reads --bitrate: bits a second as a whole number, or with k (thousand) or M (million) after it.
bool parseBitrate(const std::string& text, long long& bits)
{
    // Only a final 'k' or 'M' is a unit. "8M" is 8 * 1000000 = 8000000 bits, and "2500k" is
    // 2500000. "5k" parses, but 5000 is below minBitrate and is refused. Any other last character
    // leaves the whole text to parseWholeNumber.
    const char unit = text.empty() ? '\0' : text.back();
    const long long scale = unit == 'k' ? 1000 : unit == 'M' ? 1000000 : 1;
    long long value = 0;
    if (!parseWholeNumber(scale == 1 ? text : text.substr(0, text.size() - 1), 1, maxBitrate, value) ||
        value * scale < minBitrate || value * scale > maxBitrate)
        return false;
    bits = value * scale;
    return true;
}

// Checks --crf and --bitrate against the video they would set: one of them, a video to set, and
// an encoder that has the setting (a segment's is that of the --out it is joined into).
bool checkQuality(const RenderOptions& options, std::string& error)
{
    const VideoQuality& quality = options.quality;
    // A negative crf and a zero bitrate are how this code sees "neither given"; then nothing is
    // checked.
    if (quality.crf < 0 && quality.bitrate == 0)
        return true;
    if (quality.crf >= 0 && quality.bitrate > 0) {
        error = "--crf (--quality) and --bitrate each set the quality; give one of them";
        return false;
    }
    // This runs after the --crf/--bitrate clash, so a line giving both gets that message first,
    // even with --join.
    if (options.joinAsked) {
        error = quality.option + " sets the quality of a render; --join copies the segments' video as it is";
        return false;
    }
    // The output file is checked after parseRenderOptions has cleared it for frames-only runs. For
    // example, --frames-dir with --crf and no --out ends here.
    if (options.outputFile.empty()) {
        error = quality.option + " sets the quality of the video, and there is none without --out";
        return false;
    }
    std::string unknown;
    const VideoFormat* format = videoFormatOf(options.outputFile, unknown);
    // A name of no format is refused with the list of endings once its file has been checked.
    return format == nullptr || formatTakesQuality(*format, quality, error);
}

// What the options say beyond the fields of RenderOptions, for the checks of the whole line.
struct Given {
    bool output = false;          // --out was given
    std::string storyboardOption; // --every or --keys, which mean nothing without --storyboard
    bool framesDepth = false;     // --frames-depth was given
};

// Seconds of flight time (--from, --to); `given` (when there is one) notes that it was given.
std::function<void(const std::string&)> flightTime(const std::string& option, double& target, bool* given)
{
    // The lambda keeps a reference to `target`, so the RenderOptions field it writes must outlive
    // the parse. `given` may be null, for --from, which records nothing.
    return [option, &target, given](const std::string& value) {
        double number = 0.0;
        if (!parseNumber(value, number))
            throw OptionProblem(option + " needs a number of seconds, not " + value);
        target = number;
        if (given != nullptr)
            *given = true;
    };
}

// Every option of tovrin-render, for the parsing and for the help alike.
void describe(CommandLine& line, RenderOptions& options, Given& given)
{
    // describe runs both for parsing and for renderUsage. It only registers the handlers; each one
    // runs when its option is found by CommandLine::parse.
    line.value("--flight", "FILE", "flight in camera.txt's format (default camera.txt)",
               [&options](const std::string& value) { options.flightFile = value; });
    line.value("--out", "FILE",
               "the video (default flight.mp4; with --frames-dir only when given); its ending\n"
               "says what it holds: .mp4 and .mkv H.264 and AAC, .mov ProRes 422 HQ and PCM\n"
               "(for editing), .webm VP9 and Opus (for browsers)",
               [&options, &given](const std::string& value) {
                   options.outputFile = value;
                   given.output = true;
               });
    // Both names get the same handler. quality.option records the name actually typed, so the
    // later messages in checkQuality quote it.
    for (const char* name : {"--crf", "--quality"})
        line.value(name, "N",
                   std::string(name) == "--crf"
                       ? "the picture's quality number, 0 the best (alias --quality): H.264 0 to 51\n"
                         "(default 18), VP9 0 to 63 (default 31); ProRes has none"
                       : "the same as --crf",
                   [&options, name](const std::string& value) {
                       long long whole = 0;
                       // 1000 is only this lambda's bound; it does not check the encoder's own
                       // range from the help text.
                       if (!parseWhole(value, 0, 1000, whole))
                           throw OptionProblem(std::string(name) + " needs a whole number, 0 the best quality, not " +
                                               value);
                       options.quality.crf = int(whole);
                       options.quality.option = name;
                   });
    line.value("--bitrate", "RATE", "instead of --crf, bits a second the picture aims at: 8M, 2500k (not ProRes)",
               [&options](const std::string& value) {
                   // On success the bits go straight into quality.bitrate; only a value that
                   // passes is kept before the option's name is recorded.
                   if (!parseBitrate(value, options.quality.bitrate))
                       throw OptionProblem("--bitrate needs bits a second from 10k to 1000M (8M, 2500k, 800000), not " +
                                           value);
                   options.quality.option = "--bitrate";
               });
    line.value("--frames-dir", "DIR", "also write every frame as DIR/frame_000000.png, ...",
               [&options](const std::string& value) { options.framesDirectory = value; });
    line.value("--frames-depth", "8|16", "bits a channel of those PNG frames (default 8)",
               [&options, &given](const std::string& value) {
                   long long whole = 0;
                   // parseWhole accepts 8 to 16, and the second test then leaves only the two
                   // depths: "12" is refused.
                   if (!parseWhole(value, 8, 16, whole) || (whole != 8 && whole != 16))
                       throw OptionProblem("--frames-depth needs 8 or 16 bits a channel, not " + value);
                   options.framesDepth = int(whole);
                   given.framesDepth = true;
               });
    line.value("--passes", "DIR",
               "also write every render target of every frame as DIR/TARGET_000000.png\n"
               "(final, shadow-map, scene-colour, scene-depth, refraction, reflection,\n"
               "bloom-vertical, bloom-horizontal, bloom; distances and depth as grey)",
               [&options](const std::string& value) { options.passesDirectory = value; });
    line.value("--fps", "RATE",
               "frames per second of flight (default 30): a whole number, 29.97, 23.976,\n"
               "59.94 (30000/1001, ...) or N/D",
               [&options](const std::string& value) {
                   // parseFrameRate reads into options.fps in place; a failure becomes an
                   // OptionProblem carrying the shared rule text.
                   if (!parseFrameRate(value, options.fps))
                       throw OptionProblem("--fps needs frames per second " + frameRateRule() + ", not " + value);
               });
    line.value("--from", "SECONDS", "flight time of the first frame (default 0)",
               flightTime("--from", options.from, nullptr));
    line.value("--to", "SECONDS", "flight time where the video ends (default: the end of the flight)",
               flightTime("--to", options.to, &options.toGiven));
    line.value("--size", "WxH", "video, window and render-target size, even numbers (default 1024x768)",
               [&options](const std::string& value) {
                   std::string error;
                   if (!parseSizeOption(value, options, error))
                       throw OptionProblem(error);
                   // sizeGiven keeps an explicit --size from being replaced by the storyboard's
                   // default size.
                   options.sizeGiven = true;
               });
    line.flag("--no-audio", "no soundtrack (default: sounds/jungleNoise.mp3, looped)", [&options] { options.audio = false; });
    line.flag("--stop-at-bad-line", "render a flight only up to its first bad line (default: refuse it)",
              [&options] { options.stopAtBadLine = true; });
    line.flag("--dry-run", "check the options, flight and soundtrack, print the frame count, draw nothing",
              [&options] { options.dryRun = true; });
    line.value("--segment", "K/N",
               "render only segment K (from 0) of N, video only, into the segments folder, in\n"
               "the codec of the --out it is to be joined into; auto/N takes K from\n"
               "SLURM_ARRAY_TASK_ID; a finished one is not rendered again",
               [&options](const std::string& value) {
                   std::string error;
                   if (!parseSegment(value, options, error))
                       throw OptionProblem(error);
               });
    line.value("--segments-dir", "DIR", "the segments folder (default segments)",
               [&options](const std::string& value) { options.segmentsDirectory = value; });
    line.value("--join", "DIR", "join the segments in DIR into --out, adding the soundtrack",
               [&options](const std::string& value) {
                   // --join and --segments-dir write the same field. joinAsked is what marks this
                   // as a join.
                   options.segmentsDirectory = value;
                   options.joinAsked = true;
               });
    line.value("--storyboard", "FILE.png",
               "instead of a video, one sheet of small frames (--size, default 256x192)\n"
               "from --from to --to, each with its time under it",
               [&options](const std::string& value) { options.storyboardFile = value; });
    line.value("--every", "SECONDS", "with --storyboard: seconds of flight between its frames (default 5)",
               [&options, &given](const std::string& value) {
                   double number = 0.0;
                   if (!parseNumber(value, number) || number <= 0.0)
                       throw OptionProblem("--every needs a number of seconds above 0, not " + value);
                   options.every = number;
                   // Only the last of --every and --keys is remembered; it names the option in the
                   // "goes with --storyboard" message.
                   given.storyboardOption = "--every";
               });
    line.value("--keys", "FILE", "with --storyboard: number the keys of this key file under the frames they fall on",
               [&options, &given](const std::string& value) {
                   options.keysFile = value;
                   given.storyboardOption = "--keys";
               });
}

} // namespace

std::string renderUsage()
{
    RenderOptions options;
    Given given;
    CommandLine line("tovrin-render");
    describe(line, options, given);
    // The local options and given exist only so describe can register the options. No handler
    // runs, and optionLines(20) lays out the text that describe supplied.
    return "usage: tovrin-render [--flight FILE] [--out FILE] [--frames-dir DIR [--frames-depth 8|16]]\n"
           "                     [--fps RATE] [--crf N | --bitrate RATE]\n"
           "                     [--from SECONDS] [--to SECONDS] [--size WxH] [--no-audio]\n"
           "                     [--stop-at-bad-line] [--dry-run] [--passes DIR]\n"
           "                     [--segment K/N [--segments-dir DIR]] [--join DIR]\n"
           "                     [--storyboard FILE.png [--every SECONDS] [--keys FILE]]\n"
           "Renders a flight to a video, frame by frame on a held clock (run it in the run directory).\n"
           "Options (--opt VALUE or --opt=VALUE):\n" +
           line.optionLines(20) + "Without a display it starts a private Xvfb of its own. A stopped render goes on from its first\n"
           "missing frame when the same command is run again (the video's finished pieces wait in .NAME.parts\n"
           "beside it, the frames in their folder).\n";
}

bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error)
{
    Given given;
    CommandLine line("tovrin-render");
    describe(line, options, given);
    // With --help the remaining checks are skipped, since nothing will be rendered.
    if (!line.parse(argc, argv, options.help, error))
        return false;
    if (options.help)
        return true;
    const bool outputGiven = given.output;
    const std::string& storyboardOption = given.storyboardOption;
    const bool framesDepthGiven = given.framesDepth;
    // --passes is refused with --segment or --join before the storyboard branch, so that clash
    // gets its own message first.
    if ((options.segmentIndex >= 0 || options.joinAsked) && !options.passesDirectory.empty()) {
        error = "--passes draws the frames here; it goes with neither --segment nor --join";
        return false;
    }
    if (!options.storyboardFile.empty()) {
        const std::string name = options.storyboardFile;
        // Only the exact endings ".png" and ".PNG" pass; "sheet.Png" and a name shorter than four
        // characters are refused.
        if (name.size() < 4 || (name.compare(name.size() - 4, 4, ".png") != 0 && name.compare(name.size() - 4, 4, ".PNG") != 0)) {
            error = "--storyboard " + name + ": the storyboard is written as a PNG (FILE.png)";
            return false;
        }
        if (outputGiven || !options.framesDirectory.empty() || options.segmentIndex >= 0 || options.joinAsked) {
            error = "--storyboard draws one sheet; it goes with neither --out, --frames-dir, --segment nor --join";
            return false;
        }
        // The default video name would otherwise remain. Clearing it means a storyboard run writes
        // only its sheet.
        options.outputFile.clear();
        if (!options.sizeGiven) {
            options.width = storyboardWidth;
            options.height = storyboardHeight;
        }
        // The storyboard branch returns here, before the video checks and before checkQuality.
        return true;
    }
    // --every or --keys without --storyboard reaches this point, since the branch above returned
    // for every storyboard line.
    if (!storyboardOption.empty()) {
        error = storyboardOption + " goes with --storyboard";
        return false;
    }
    // A segment's --out names the video the segments are joined into: its ending chooses their codec.
    if (options.segmentIndex >= 0 && (options.joinAsked || !options.framesDirectory.empty())) {
        error = "--segment writes its video into the segments folder; it goes with neither --frames-dir nor --join";
        return false;
    }
    if (options.joinAsked && !options.framesDirectory.empty()) {
        error = "--join makes one video of the segments; it does not go with --frames-dir";
        return false;
    }
    // Frames alone were asked for: no video unless --out says where.
    if ((!options.framesDirectory.empty() || !options.passesDirectory.empty()) && !outputGiven)
        options.outputFile.clear();
    // After the clearing above, this is reached only when no frames or passes folder was asked for
    // and --out itself was given an empty name.
    if (options.outputFile.empty() && options.framesDirectory.empty() && options.passesDirectory.empty()) {
        error = "--out needs a file name";
        return false;
    }
    if (framesDepthGiven && options.framesDirectory.empty()) {
        error = "--frames-depth goes with --frames-dir";
        return false;
    }
    // checkQuality comes last, so it sees outputFile as cleared above.
    return checkQuality(options, error);
}

bool checkFlight(RenderOptions& options, std::string& error, std::string& notice)
{
    // Read once: the samples and the digest of these very bytes go to the replay and the label.
    FlightRead flight;
    std::string reason;
    // The file is read once; its samples and digest both come from these bytes.
    if (!readFlightFile(options.flightFile, flight, reason)) {
        error = "cannot read the flight " + options.flightFile + ": " + reason;
        return false;
    }
    if (flight.badLine != 0) {
        // Playback would read such a line across its neighbours or stop at it, without a word.
        const std::string where = "line " + std::to_string(flight.badLine) + " of " + options.flightFile + ": " + flight.problem;
        if (!options.stopAtBadLine) {
            error = where + "; --stop-at-bad-line renders the flight up to it";
            return false;
        }
        // With --stop-at-bad-line, a bad first sample still fails, because there is nothing before
        // it to render.
        if (flight.samples.empty()) {
            error = where + ", and no sample comes before it";
            return false;
        }
        notice = where + "; rendering the flight up to " + seconds(flight.samples.back().time) + " s, before it";
    }
    // This is reached when the file has no bad line but yields no samples either.
    if (flight.samples.empty()) {
        error = "the flight " + options.flightFile +
                " has no complete sample (six numbers each: time, x, y, z, yaw, pitch)";
        return false;
    }
    // lastTime is read before the samples are moved into options.flight, which leaves
    // flight.samples empty.
    const double lastTime = flight.samples.back().time;
    options.flightDigest = flight.digest;
    options.flight = std::make_shared<const std::vector<FlightSample>>(std::move(flight.samples));
    const std::string range = " is outside the flight " + options.flightFile + " (0 to " + seconds(lastTime) + " s)";
    const bool toGiven = options.toGiven;
    // The limits are inclusive, so --from equal to the flight's last time is accepted and renders
    // one frame.
    if (options.from < 0.0 || options.from > lastTime) {
        error = "--from " + seconds(options.from) + range;
        return false;
    }
    // --to is checked only when it was given; otherwise it becomes lastTime below, which is always
    // in range.
    if (toGiven && (options.to < 0.0 || options.to > lastTime)) {
        error = "--to " + seconds(options.to) + range;
        return false;
    }
    if (toGiven && options.from > options.to) {
        error = "--from " + seconds(options.from) + " is after --to " + seconds(options.to);
        return false;
    }
    if (!toGiven)
        options.to = lastTime;
    const long double frames = framesBetween(options.from, options.to, options.fps);
    // The count is compared as a long double, so an enormous range such as 1e308 s stays
    // comparable and is refused here.
    if (frames > static_cast<long double>(maxVideoFrames)) {
        char count[64];
        // As a double, as the count has always been shown: beyond 1.8e308 it is "inf".
        std::snprintf(count, sizeof count, "%.0f", double(frames));
        error = "from " + seconds(options.from) + " to " + seconds(options.to) + " s at " + options.fps.shown() +
                " fps is " + count + " frames; one render takes at most " + std::to_string(maxVideoFrames) +
                " (--from and --to choose a part)";
        return false;
    }
    return true;
}

long long videoFrameCount(const RenderOptions& options)
{
    const long double frames = framesBetween(options.from, options.to, options.fps);
    // The clamp keeps a count beyond long long from being converted, which would be undefined.
    // Within range the cast truncates, and framesIn already gives whole frames: 2 s at 5 fps gives
    // 10.
    return frames >= static_cast<long double>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(frames);
}
