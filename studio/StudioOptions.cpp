// StudioOptions: CLI11 reads the options; the usage text is made from the same table, with the
// keys added below it.
#include "StudioOptions.h"

#include <CLI/CLI.hpp>

namespace {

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

void describe(CLI::App& app, StudioOptions& options, std::string& size)
{
    app.add_option("--flight", options.flightFile, "play a flight in camera.txt's format");
    app.add_option("--keys", options.keyFile, "play the flight made from a key file (and append keys to it)");
    app.add_option("--shaders", options.shaderFolder,
                   "the shader folder to build from and watch (default: shaders; data/shaders works too)");
    app.add_option("--preview", options.preview, "draw at 1/N of the picture size: 1, 2 or 4 (default: 4 at 1024x768)")
        ->check(CLI::IsMember({1, 2, 4}));
    app.add_option("--size", size, "the picture and window size, WIDTHxHEIGHT (default 1024x768)");
    app.add_option("--at", options.start, "start at this flight time in seconds")->check(CLI::NonNegativeNumber);
    app.add_flag("--paused", options.paused, "start paused");
    app.set_help_flag("--help", "print this help and exit");
}

} // namespace

bool parseStudioOptions(int argc, char** argv, StudioOptions& options, std::string& error)
{
    // --help wins wherever it stands, even after a bad option.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            options.help = true;
            return true;
        }
    }
    CLI::App app("", "tovrin-studio");
    std::string size;
    describe(app, options, size);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    if (!options.flightFile.empty() && !options.keyFile.empty()) {
        error = "--flight and --keys cannot be given together";
        return false;
    }
    if (!size.empty()) {
        int width = 0, height = 0;
        char rest = 0;
        if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width < 16 || height < 16 ||
            width > 8192 || height > 8192) {
            error = "--size needs WIDTHxHEIGHT, each from 16 to 8192, not " + size;
            return false;
        }
        options.width = width;
        options.height = height;
    }
    if (options.preview == 0)
        options.preview = defaultPreview(options.width, options.height);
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
    for (int preview = pixels > 400000 ? 4 : pixels > 100000 ? 2 : 1; preview > 1; preview /= 2)
        if (width % preview == 0 && height % preview == 0)
            return preview;
    return 1;
}

std::string studioUsage()
{
    CLI::App app("tovrin-studio: plays a flight or keys in a preview, shows every render target of the frame and "
                 "rebuilds shaders when their files are saved.",
                 "tovrin-studio");
    StudioOptions options;
    std::string size;
    describe(app, options, size);
    return app.help() + keysHelp;
}
