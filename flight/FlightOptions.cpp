// FlightOptions: options with a value take it as the next word; numbers by foundation/NumberText.
#include "FlightOptions.h"

#include "foundation/NumberText.h"

#include <cmath>
#include <filesystem>

namespace {

// Whether two names, neither empty, name one file: the same path once made absolute and free of
// "." and "..", or links to one existing file.
bool sameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    if (a.empty() || b.empty())
        return false;
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && first == second;
}

} // namespace

const char* flightUsage()
{
    return "usage: tovrin-flight [options] KEYS\n"
           "       tovrin-flight [options] --smooth RECORDING\n"
           "Writes a smooth flight in camera.txt's format through key poses (or through a recorded flight).\n"
           "KEYS: one key pose a line, '#' starts a comment:\n"
           "  TIME X Y Z at TX TY TZ        eye at X Y Z looking at the point TX TY TZ\n"
           "  TIME X Y Z yaw YAW PITCH      eye at X Y Z with the camera's yaw and pitch (degrees)\n"
           "  --out FILE          the flight (default flight.txt)\n"
           "  --rate N            samples per second (default 100)\n"
           "  --constant-speed    re-time the flight so the eye moves at one speed\n"
           "  Either may end in: hold SECONDS (stay at the pose; later keys come that much later),\n"
           "  and ease in|out|both or linear (how the stretch to the next key is flown)\n"
           "  --map FILE          also draw the flight over the island, from above (.png, .svg or .pdf)\n"
           "  --profile FILE      also chart the speed and the height above ground over time (.png, .svg or .pdf)\n"
           "  --map-size PIXELS   the map's longer side (default 800)\n"
           "  --smooth RECORDING  fit a smooth flight to a recording (camera_recorded.txt) instead of reading keys\n"
           "  --tolerance UNITS   with --smooth: how far the flight may pass a recorded eye (default 0.2)\n"
           "  --view-tolerance DEGREES  with --smooth: how far its view may turn from the recorded one (default 2)\n"
           "  --thin SECONDS      with --smooth: fit only poses at least this far apart (default 0: all)\n"
           "  --height-map FILE   the island's height map (default textures/level1.png)\n"
           "Run it in the run directory; then: tovrin-render --flight FILE\n";
}

bool parseFlightOptions(int argc, char** argv, FlightOptions& options, std::string& error)
{
    for (int k = 1; k < argc; ++k) {
        const std::string option = argv[k];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return true;
        }
        if (option == "--constant-speed") {
            options.constantSpeed = true;
            continue;
        }
        const bool takesValue = option == "--out" || option == "--rate" || option == "--map" || option == "--smooth" ||
                                option == "--thin" || option == "--height-map" || option == "--map-size" ||
                                option == "--profile" || option == "--tolerance" || option == "--view-tolerance";
        if (!takesValue) {
            if (option.size() > 1 && option[0] == '-') {
                error = "unknown option " + option;
                return false;
            }
            if (!options.keyFile.empty()) {
                error = "one key file only (" + options.keyFile + " and " + option + ")";
                return false;
            }
            options.keyFile = option;
            continue;
        }
        if (k + 1 >= argc || argv[k + 1][0] == '\0') {
            error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++k];
        double number = 0.0;
        long long whole = 0;
        if (option == "--out")
            options.outputFile = value;
        else if (option == "--map" || option == "--profile") {
            DrawingFormat& format = option == "--map" ? options.mapFormat : options.profileFormat;
            if (!drawingFormatOf(value, format)) {
                error = option + " " + value + ": the " + option.substr(2) + " can be written as .png, .svg or .pdf";
                return false;
            }
            (option == "--map" ? options.mapFile : options.profileFile) = value;
        }
        else if (option == "--smooth")
            options.recording = value;
        else if (option == "--height-map")
            options.heightMap = value;
        else if (option == "--rate") {
            if (!parseWholeNumber(value, 1, 1000, whole)) {
                error = "--rate needs a whole number of samples per second from 1 to 1000, not " + value;
                return false;
            }
            options.rate = static_cast<int>(whole);
        } else if (option == "--map-size") {
            if (!parseWholeNumber(value, 100, 8192, whole)) {
                error = "--map-size needs a whole number of pixels from 100 to 8192, not " + value;
                return false;
            }
            options.mapSize = static_cast<int>(whole);
        } else if (option == "--thin") {
            if (!parseNumber(value, number) || number < 0.0 || number > 60.0) {
                error = "--thin needs seconds from 0 to 60, not " + value;
                return false;
            }
            options.thinningGap = number;
        } else if (option == "--tolerance" || option == "--view-tolerance") {
            const double most = option == "--tolerance" ? 10.0 : 45.0;
            if (!parseNumber(value, number) || number <= 0.0 || number > most) {
                error = option + " needs a number above 0 and at most " + std::to_string(int(most)) + ", not " + value;
                return false;
            }
            (option == "--tolerance" ? options.tolerance : options.viewTolerance) = number;
        }
    }
    if (options.keyFile.empty() == options.recording.empty()) {
        error = options.keyFile.empty() ? "no key file given" : "a key file and --smooth exclude each other";
        return false;
    }
    // One file named twice, however it is spelt (./X, a link, a/../X): the later write would
    // replace the earlier, or an output its own input.
    const std::string& input = options.recording.empty() ? options.keyFile : options.recording;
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
    for (const auto& pair : pairs) {
        if (sameFile(pair.first, pair.second)) {
            error = std::string(pair.what) + " cannot both be " + pair.first +
                    (pair.first == pair.second ? "" : " (" + pair.second + " names it too)");
            return false;
        }
    }
    return true;
}
