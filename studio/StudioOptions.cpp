// StudioOptions: the options as one table (commandline/CommandLine); the usage text is made from
// the same table, with the keys added below it.
#include "StudioOptions.h"

#include "commandline/CommandLine.h"
#include "foundation/NumberText.h"

namespace {

// studioUsage appends this text below the option lines made from the table; it is not made from
// that table, so a key added in the studio needs its line written here as well.
const char* const keysHelp = R"(
Keys:
  Space            pause / play (a paused picture stands still)
  Left / Right     step 1 s back / on (with Shift 0.1 s, with Ctrl to the previous / next key)
  Home / End       the flight's start / end
  [ / ]            halve / double the playback speed
  Tab              show the next render target (Shift+Tab the previous)
  0                the final picture
  1 .. 8           shadow map, scene colour, scene depth, refraction, reflection,
                   bloom step 1, bloom step 2, bloom step 3
  F                free flight on / off (W A S D move, E / Q up / down, mouse with a button held looks)
  K                append the current pose as a key at the timeline's time (to --keys, else keys.txt)
  H                hide / show the timeline and the labels
  Esc              quit
The timeline at the bottom: a click or a drag moves to that time.
)";

// Every option of tovrin-studio, for the parsing and for the help alike. Each value is given
// once at most.
void describe(CommandLine& line, StudioOptions& options)
{
    // Every callback captures `options` by reference, so the struct given to describe must outlive
    // the parse; both callers keep it alive for the whole call.
    line.value("--flight", "FILE", "play a flight in camera.txt's format",
               [&options](const std::string& value) { options.flightFile = value; }, Repeats::Refused);
    line.value("--keys", "FILE", "play the flight made from a key file (and append keys to it)",
               [&options](const std::string& value) { options.keyFile = value; }, Repeats::Refused);
    line.value("--shaders", "DIR", "the shader folder to build from and watch (default: shaders; data/shaders works too)",
               [&options](const std::string& value) { options.shaderFolder = value; }, Repeats::Refused);
    line.value("--preview", "N", "draw at 1/N of the picture size: 1, 2 or 4 (default: 4 at 1024x768)",
               [&options](const std::string& value) {
                   long long divisor = 0;
                   // The accepted range 1 to 4 still lets 3 through, so 3 is refused on its own.
                   // No accepted value is 0, so `preview` stays 0 only when the option is absent.
                   if (!parseWholeNumber(value, 1, 4, divisor) || divisor == 3)
                       throw OptionProblem("--preview needs 1, 2 or 4, not " + value);
                   options.preview = int(divisor);
               }, Repeats::Refused);
    line.value("--size", "WxH", "the picture and window size, WIDTHxHEIGHT (default 1024x768)",
               [&options](const std::string& value) {
                   long long width = 0, height = 0;
                   // Both sides share the 16 to 8192 range passed here, which keeps every size
                   // positive for the divisibility checks below.
                   if (!parseSize(value, 16, 8192, width, height))
                       throw OptionProblem("--size needs WIDTHxHEIGHT, each from 16 to 8192, not " + value);
                   options.width = int(width);
                   options.height = int(height);
               }, Repeats::Refused);
    line.value("--at", "SECONDS", "start at this flight time in seconds", [&options](const std::string& value) {
        double time = 0.0;
        if (!parseNumber(value, time) || time < 0.0)
            throw OptionProblem("--at needs a flight time of at least 0 seconds, not " + value);
        options.start = time;
    }, Repeats::Refused);
    line.flag("--paused", "start paused", [&options] { options.paused = true; });
}

} // namespace

bool parseStudioOptions(int argc, char** argv, StudioOptions& options, std::string& error)
{
    CommandLine line("tovrin-studio");
    describe(line, options);
    // When `help` is set, the function returns before the checks below, so --help still works next
    // to options that would be refused together.
    if (!line.parse(argc, argv, options.help, error))
        return false;
    if (options.help)
        return true;
    if (!options.flightFile.empty() && !options.keyFile.empty()) {
        error = "--flight and --keys cannot be given together";
        return false;
    }
    // The default is chosen only after parsing, because it depends on the final size and --size
    // may come after --preview on the line.
    if (options.preview == 0)
        options.preview = defaultPreview(options.width, options.height);
    // Only a divisor given with --preview can fail here, because defaultPreview returns a divisor
    // of both sides or 1. For example, --preview 4 with --size 1000x750 is refused because 750 % 4
    // = 2.
    if (options.width % options.preview != 0 || options.height % options.preview != 0) {
        error = "--preview " + std::to_string(options.preview) + " needs a size divisible by it, not " +
                std::to_string(options.width) + "x" + std::to_string(options.height);
        return false;
    }
    return true;
}

int defaultPreview(int width, int height)
{
    // About 256 x 192 pixels drawn keeps the flight moving on two software-rendering cores; a
    // size the wanted divisor does not divide takes the next smaller one that does.
    const long pixels = long(width) * height;
    // The start depends on the pixel count and is halved until it divides both sides. At 1024x768
    // (786432 pixels) the loop starts at 4 and returns 4. At 1000x750 it starts at 4, but 750 % 4
    // = 2, so it returns 2. At 100000 pixels or fewer it starts at 1, the loop never runs, and the
    // result is 1.
    for (int preview = pixels > 400000 ? 4 : pixels > 100000 ? 2 : 1; preview > 1; preview /= 2)
        if (width % preview == 0 && height % preview == 0)
            return preview;
    return 1;
}

std::string studioUsage()
{
    // A throwaway target, since describe needs one for its callbacks, but the usage text only
    // reads the option descriptions.
    StudioOptions options;
    CommandLine line("tovrin-studio");
    describe(line, options);
    return "tovrin-studio: plays a flight or keys in a preview, shows every render target of the frame and rebuilds "
           "shaders when their files are saved.\n"
           "usage: tovrin-studio [options]\n"
           "\n"
           "Options (--opt VALUE or --opt=VALUE):\n" +
           line.optionLines(24) + keysHelp;
}
