// FlightOptions: the options as one table (commandline/CommandLine); numbers by foundation/NumberText.
#include "FlightOptions.h"

#include "commandline/CommandLine.h"
#include "foundation/NumberText.h"

#include <filesystem>
#include <functional>

namespace {

// Whether two names, neither empty, name one file: the same path once made absolute and free of
// "." and "..", or links to one existing file.
bool sameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    // Empty names are never the same file, so options left unset (no map, no profile) never clash
    // with anything, even with each other.
    if (a.empty() || b.empty())
        return false;
    std::error_code error;
    // With an error_code this overload does not throw; it is true only when both names exist and
    // resolve to one file, which catches links. A name not yet written makes it report false, and
    // the lexical check below handles it.
    if (fs::equivalent(a, b, error))
        return true;
    // weakly_canonical resolves the part that exists and normalises the rest, so outputs not yet
    // written still compare: "out/../flight.txt" and "./flight.txt" both become the same absolute
    // path.
    const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && first == second;
}

// Takes a value that must not be empty.
std::function<void(const std::string&)> text(const std::string& option, std::string& target)
{
    // The lambda copies `option` for its message but keeps `target` by reference, so the options
    // it writes must outlive the parse.
    return [option, &target](const std::string& value) {
        // A value such as "--out=" is refused rather than stored, so a default like flight.txt is
        // never replaced by nothing.
        if (value.empty())
            throw OptionProblem(option + " needs a value");
        target = value;
    };
}

// A whole number from `low` to `high` of `what` ("samples per second").
std::function<void(const std::string&)> whole(const std::string& option, long long low, long long high,
                                              const std::string& what, int& target)
{
    return [=, &target](const std::string& value) {
        long long number = 0;
        // parseWholeNumber checks the range too. With "--rate 1500" against 1 to 1000 the message
        // reads "--rate needs a whole number of samples per second from 1 to 1000, not 1500".
        if (!parseWholeNumber(value, low, high, number))
            throw OptionProblem(option + " needs a whole number of " + what + " from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", not " + value);
        // Every range given in describe fits in an int, so the narrowing keeps the value.
        target = static_cast<int>(number);
    };
}

// The map or the profile: a file whose name says PNG, SVG or PDF.
std::function<void(const std::string&)> drawing(const std::string& option, std::string& file, DrawingFormat& format)
{
    return [option, &file, &format](const std::string& value) {
        if (value.empty())
            throw OptionProblem(option + " needs a value");
        // drawingFormatOf sets `format` from the name. On failure substr(2) drops the dashes, so
        // "--map" reports "the map can be written as...".
        if (!drawingFormatOf(value, format))
            throw OptionProblem(option + " " + value + ": the " + option.substr(2) + " can be written as .png, .svg or .pdf");
        // The name is stored only after its format is known, so the file and its format change
        // together.
        file = value;
    };
}

// A number above 0 and at most `most` (--tolerance, --view-tolerance).
std::function<void(const std::string&)> tolerance(const std::string& option, int most, double& target)
{
    return [option, most, &target](const std::string& value) {
        double number = 0.0;
        // Zero, negatives and values above `most` are refused; for example "--view-tolerance 50"
        // fails against 45.
        if (!parseNumber(value, number) || number <= 0.0 || number > most)
            throw OptionProblem(option + " needs a number above 0 and at most " + std::to_string(most) + ", not " + value);
        target = number;
    };
}

// Every option of tovrin-flight, for the parsing and for the help alike.
void describe(CommandLine& line, FlightOptions& options)
{
    // The single positional argument. A second one throws and names both files instead of
    // replacing the first.
    line.positional("KEYS", [&options](const std::string& file) {
        if (!options.keyFile.empty())
            throw OptionProblem("one key file only (" + options.keyFile + " and " + file + ")");
        options.keyFile = file;
    });
    // Options not given keep the initial values from FlightOptions.
    line.value("--out", "FILE", "the flight (default flight.txt)", text("--out", options.outputFile));
    line.value("--rate", "N", "samples per second (default 100)",
               whole("--rate", 1, 1000, "samples per second", options.rate));
    line.flag("--constant-speed", "re-time the flight so the eye moves at one speed",
              [&options] { options.constantSpeed = true; });
    line.value("--map", "FILE", "also draw the flight over the island, from above (.png, .svg or .pdf)",
               drawing("--map", options.mapFile, options.mapFormat));
    line.value("--profile", "FILE", "also chart the speed and the height above ground over time (.png, .svg or .pdf)",
               drawing("--profile", options.profileFile, options.profileFormat));
    line.value("--map-size", "PIXELS", "the map's longer side (default 800)",
               whole("--map-size", 100, 8192, "pixels", options.mapSize));
    line.value("--smooth", "RECORDING",
               "fit a smooth flight to a recording (camera_recorded.txt) instead of reading keys",
               text("--smooth", options.recording));
    line.value("--tolerance", "UNITS", "with --smooth: how far the flight may pass a recorded eye (default 0.2)",
               tolerance("--tolerance", 10, options.tolerance));
    line.value("--view-tolerance", "DEGREES",
               "with --smooth: how far its view may turn from the recorded one (default 2)",
               tolerance("--view-tolerance", 45, options.viewTolerance));
    // --thin accepts 0, meaning fit every pose, while tolerance() requires more than 0, so it has
    // its own handler.
    line.value("--thin", "SECONDS", "with --smooth: fit only poses at least this far apart (default 0: all)",
               [&options](const std::string& value) {
                   double number = 0.0;
                   if (!parseNumber(value, number) || number < 0.0 || number > 60.0)
                       throw OptionProblem("--thin needs seconds from 0 to 60, not " + value);
                   options.thinningGap = number;
               });
    line.value("--height-map", "FILE", "the island's height map (default textures/level1.png)",
               text("--height-map", options.heightMap));
}

} // namespace

// The options and the CommandLine exist only so optionLines can list the same table that parsing
// uses; no handler runs here.
std::string flightUsage()
{
    FlightOptions options;
    CommandLine line("tovrin-flight");
    describe(line, options);
    return "usage: tovrin-flight [options] KEYS\n"
           "       tovrin-flight [options] --smooth RECORDING\n"
           "Writes a smooth flight in camera.txt's format through key poses (or through a recorded flight).\n"
           "KEYS: one key pose a line, '#' starts a comment:\n"
           "  TIME X Y Z at TX TY TZ        eye at X Y Z looking at the point TX TY TZ\n"
           "  TIME X Y Z yaw YAW PITCH      eye at X Y Z with the camera's yaw and pitch (degrees)\n"
           "  Either may end in: hold SECONDS (stay at the pose; later keys come that much later),\n"
           "  and ease in|out|both or linear (how the stretch to the next key is flown)\n"
           "Options (--opt VALUE or --opt=VALUE; -- ends them):\n" +
           line.optionLines(22) + "Run it in the run directory; then: tovrin-render --flight FILE\n";
}

bool parseFlightOptions(int argc, char** argv, FlightOptions& options, std::string& error)
{
    CommandLine line("tovrin-flight");
    describe(line, options);
    // The handlers write straight into `options`, so on failure it may already be partly filled.
    if (!line.parse(argc, argv, options.help, error))
        return false;
    // With --help the checks below are skipped, so help works without a key file.
    if (options.help)
        return true;
    // Exactly one source is required. Giving neither, as with no arguments, reports "no key file
    // given"; giving both reports that they exclude each other.
    if (options.keyFile.empty() == options.recording.empty()) {
        error = options.keyFile.empty() ? "no key file given" : "a key file and --smooth exclude each other";
        return false;
    }
    // One file named twice, however it is spelt (./X, a link, a/../X): the later write would
    // replace the earlier, or an output its own input.
    const std::string& input = options.recording.empty() ? options.keyFile : options.recording;
    // The members are references into `options` and `input`, which stay valid for the whole loop.
    const struct {
        const std::string& first;
        const std::string& second;
        const char* what;
    } pairs[] = {
        {options.mapFile, options.outputFile, "the map and the flight"},
        {options.outputFile, input, "the flight and its input"},
        {options.mapFile, input, "the map and the flight's input"},
        {options.outputFile, options.heightMap, "the flight and the height map"},
        {options.mapFile, options.heightMap, "the map and the height map"},
        {options.profileFile, options.mapFile, "the profile and the map"},
        {options.profileFile, options.outputFile, "the profile and the flight"},
        {options.profileFile, input, "the profile and the flight's input"},
        {options.profileFile, options.heightMap, "the profile and the height map"},
    };
    // Pairs are tested in order and only the first clash is reported.
    for (const auto& pair : pairs) {
        if (sameFile(pair.first, pair.second)) {
            // The parenthesis appears only when the spellings differ. With "--map a.png --profile
            // ./a.png" the message is "the profile and the map cannot both be ./a.png (a.png names
            // it too)".
            error = std::string(pair.what) + " cannot both be " + pair.first +
                    (pair.first == pair.second ? "" : " (" + pair.second + " names it too)");
            return false;
        }
    }
    return true;
}
