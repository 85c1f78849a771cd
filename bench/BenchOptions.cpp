// Command-line options of tovrin-bench (the program itself takes none): parsing and the usage text.
#include "BenchOptions.h"

#include "foundation/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

const char* benchUsage()
{
    return "usage: tovrin-bench [--frames N] [--step SECONDS] [--out DIR] [--shots T1,T2,...] [--times T1,T2,...] [--no-floors] [--costs]\n"
           "                    [--preview N]\n"
           "       tovrin-bench --against DIR [--frames N] [--step SECONDS] [--times T1,T2,...] [--out DIR]\n"
           "Run it in the run directory (shaders/ textures/ models/ camera.txt).\n"
           "  --frames N      frames along the flight (default: the whole of camera.txt)\n"
           "  --step SECONDS  clock step between frames (default 1)\n"
           "  --out DIR       directory for summary.csv, frames.csv, frame_times.png, screenshots\n"
           "                  (default bench-results)\n"
           "  --shots LIST    flight times in seconds whose frames are saved as PNG\n"
           "  --times LIST    draw only these increasing flight times instead of --frames/--step\n"
           "  --no-floors     skip the cleared-targets and one-colour floors\n"
           "  --costs         also draw every frame once without each program's shading, without\n"
           "                  anisotropic filtering and without multisampling (slow: 34 more frames each)\n"
           "  --preview N     draw as tovrin-studio's preview does: every target at 1/N (1, 2 or 4)\n"
           "                  of the 1024x768 picture, the shadow map too, scaled up into the window;\n"
           "                  at 2 and 4 the plants are drawn in the view only (not from the light or mirrored)\n"
           "  --against DIR   paired A/B run instead: each flight time drawn with the run directory's\n"
           "                  programs (A) and with those in DIR (B, a changed copy of shaders/), A B B A,\n"
           "                  reporting A - B per frame with its 95 % interval and the PSNR of A against B\n";
}

bool parseBenchOptions(int argc, char** argv, BenchOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--no-floors") {
            options.floors = false;
            continue;
        }
        if (option == "--costs") {
            options.costs = true;
            continue;
        }
        if (option != "--frames" && option != "--step" && option != "--out" && option != "--shots" &&
            option != "--times" && option != "--against" && option != "--preview") {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        double number = 0.0;
        long long whole = 0;
        if (option == "--frames") {
            if (!parseWholeNumber(value, 1, maxBenchFrames, whole)) {
                error = "--frames needs a whole number from 1 to " + std::to_string(maxBenchFrames) + ", not " + value;
                return false;
            }
            options.frames = int(whole);
        } else if (option == "--step") {
            if (!parseNumber(value, number) || number <= 0.0) {
                error = "--step needs a positive number of seconds, not " + value;
                return false;
            }
            options.step = number;
        } else if (option == "--preview") {
            if (value != "1" && value != "2" && value != "4") {
                error = "--preview needs 1, 2 or 4, not " + value;
                return false;
            }
            options.preview = std::atoi(value.c_str());
        } else if (option == "--out") {
            options.outputDirectory = value;
        } else if (option == "--against") {
            options.againstDirectory = value;
        } else {
            // The camera replays camera.txt forwards only, so drawn times must increase.
            const bool drawn = option == "--times";
            std::vector<double>& times = drawn ? options.flightTimes : options.shotTimes;
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                if (!parseNumber(item, number) || number < 0.0 ||
                    (drawn && !times.empty() && number <= times.back())) {
                    error = option + (drawn ? " needs increasing flight times of at least 0 seconds, not "
                                            : " needs flight times of at least 0 seconds, not ") + item;
                    return false;
                }
                times.push_back(number);
            }
        }
    }
    return true;
}
