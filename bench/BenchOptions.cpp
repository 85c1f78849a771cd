// Command-line options of tovrin-bench (the program itself takes none): parsing and the usage text.
#include "BenchOptions.h"

#include "commandline/CommandLine.h"
#include "foundation/NumberText.h"

#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

// Flight times in seconds, comma-separated, each at least 0; drawn times (--times) must increase,
// as the camera replays camera.txt forwards only. Each list adds to those given before.
std::function<void(const std::string&)> timeList(const std::string& option, std::vector<double>& times)
{
    // The lambda copies the option name but holds `times` by reference, so the vector must outlive
    // the parse; here it is a field of the caller's BenchOptions. Each call appends, so a second
    // --times must continue past the last value of the first.
    return [option, &times](const std::string& value) {
        // Only --times must strictly increase; --shots takes its times in any order, repeats
        // included.
        const bool drawn = option == "--times";
        std::stringstream list(value);
        std::string item;
        double number = 0.0;
        // Example for --times "0,5,3": 0 and 5 are appended, then 3 <= 5 throws, and the two
        // appended values stay in the vector.
        while (std::getline(list, item, ',')) {
            // times.back() can come from an earlier occurrence of the same option, so the
            // increasing rule holds across all occurrences.
            if (!parseNumber(item, number) || number < 0.0 || (drawn && !times.empty() && number <= times.back()))
                throw OptionProblem(option + (drawn ? " needs increasing flight times of at least 0 seconds, not "
                                                    : " needs flight times of at least 0 seconds, not ") + item);
            times.push_back(number);
        }
    };
}

// Every option of tovrin-bench, for the parsing and for the help alike.
void describe(CommandLine& line, BenchOptions& options)
{
    line.value("--frames", "N", "frames along the flight (default: the whole of camera.txt)",
               [&options](const std::string& value) {
                   long long whole = 0;
                   // The bounds 1 and maxBenchFrames keep the value within int, so the cast below
                   // cannot overflow.
                   if (!parseWholeNumber(value, 1, maxBenchFrames, whole))
                       throw OptionProblem("--frames needs a whole number from 1 to " + std::to_string(maxBenchFrames) +
                                           ", not " + value);
                   options.frames = int(whole);
               });
    line.value("--step", "SECONDS", "clock step between frames (default 1)", [&options](const std::string& value) {
        double number = 0.0;
        // A step of zero or less is rejected, so consecutive frames always have different clock
        // times.
        if (!parseNumber(value, number) || number <= 0.0)
            throw OptionProblem("--step needs a positive number of seconds, not " + value);
        options.step = number;
    });
    line.value("--out", "DIR",
               "directory for summary.csv, frames.csv, frame_times.png, screenshots\n(default bench-results)",
               [&options](const std::string& value) { options.outputDirectory = value; });
    line.value("--shots", "LIST", "flight times in seconds whose frames are saved as PNG",
               timeList("--shots", options.shotTimes));
    line.value("--times", "LIST", "draw only these increasing flight times instead of --frames/--step",
               timeList("--times", options.flightTimes));
    line.flag("--no-floors", "skip the cleared-targets and one-colour floors", [&options] { options.floors = false; });
    line.flag("--costs",
              "also draw every frame once without each program's shading, without\n"
              "anisotropic filtering and without multisampling (slow: 34 more frames each)",
              [&options] { options.costs = true; });
    line.value("--preview", "N",
               "draw as tovrin-studio's preview does: every target at 1/N (1, 2 or 4)\n"
               "of the 1024x768 picture, the shadow map too, scaled up into the window;\n"
               "at 2 and 4 the plants are drawn in the view only (not from the light or mirrored)",
               [&options](const std::string& value) {
                   // The exact string comparison also rejects forms such as "02" or " 2", so atoi
                   // below only ever sees 1, 2 or 4.
                   if (value != "1" && value != "2" && value != "4")
                       throw OptionProblem("--preview needs 1, 2 or 4, not " + value);
                   options.preview = std::atoi(value.c_str());
               });
    // Only the directory name is stored here; whether it exists or holds matching files is not
    // checked at parse time.
    line.value("--against", "DIR",
               "paired A/B run instead: each flight time drawn with the run directory's\n"
               "programs (A) and with those in DIR (B, a changed copy of shaders/), A B B A,\n"
               "reporting A - B per frame with its 95 % interval and the PSNR of A against B",
               [&options](const std::string& value) { options.againstDirectory = value; });
}

} // namespace

std::string benchUsage()
{
    // This BenchOptions only exists so describe can bind its lambdas; nothing is parsed into it
    // and it is discarded.
    BenchOptions options;
    CommandLine line("tovrin-bench");
    // The usage text and the parser share describe, so the help lists exactly the options that
    // parse accepts.
    describe(line, options);
    return "usage: tovrin-bench [--frames N] [--step SECONDS] [--out DIR] [--shots T1,T2,...] [--times T1,T2,...] [--no-floors] [--costs]\n"
           "                    [--preview N]\n"
           "       tovrin-bench --against DIR [--frames N] [--step SECONDS] [--times T1,T2,...] [--out DIR]\n"
           "Run it in the run directory (shaders/ textures/ models/ camera.txt).\n" +
           line.optionLines(18);
}

bool parseBenchOptions(int argc, char** argv, BenchOptions& options, std::string& error)
{
    CommandLine line("tovrin-bench");
    // Each option's lambda writes straight into `options` as it is parsed, so after a failure the
    // fields hold whatever was set before the bad option.
    describe(line, options);
    return line.parse(argc, argv, options.help, error);
}
