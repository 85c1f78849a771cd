// tovrin-flight: a flight without flying it. Reads key poses (or smooths a recording), writes a
// dense flight in camera.txt's format along the flight curve with ground clearance, and draws
// its map. Bad input is one line and exit status 2, with nothing written.
#include "FlightBuilder.h"
#include "FlightMap.h"
#include "FlightOptions.h"
#include "HeightMap.h"
#include "KeyFile.h"
#include "OutputFile.h"
#include "RecordingThinner.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

const int badInput = 2;
const int writeFailed = 1;
// Ten million samples: 28 hours at 100 a second, about 500 MB of text.
const double kMostSamples = 1e7;

void say(const std::string& line)
{
    std::fprintf(stderr, "tovrin-flight: %s\n", line.c_str());
}

void note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void note(const char* format, ...)
{
    std::fputs("tovrin-flight: ", stdout);
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
}

// What the flight became: its samples, where the clearance lifted it, where the curve slowed.
void report(const FlightOptions& options, const std::vector<FlightSample>& samples, const FlightReport& notes)
{
    note("%s: %zu samples from %.2f to %.2f s (%d a second), path %.1f units", options.outputFile.c_str(),
         samples.size(), samples.front().time, samples.back().time, options.rate, notes.pathLength);
    for (const LiftStretch& lift : notes.lifts)
        note("eye lifted for ground and water clearance from %.2f to %.2f s by up to %.4f (at %.2f s, x %.2f z %.2f)",
             lift.from, lift.to, lift.most, lift.mostTime, lift.x, lift.z);
    if (notes.lifts.empty())
        note("the eye keeps clear of the ground and the water everywhere: nothing lifted");
    if (!notes.limitedKeys.empty()) {
        // A summary, not a list: a file of 100,000 keys would make one line of hundreds of kilobytes.
        const size_t shown = std::min<size_t>(notes.limitedKeys.size(), 10);
        std::string keys;
        for (size_t k = 0; k < shown; ++k)
            keys += (keys.empty() ? "" : ", ") + std::to_string(notes.limitedKeys[k] + 1);
        if (shown < notes.limitedKeys.size())
            keys += " and " + std::to_string(notes.limitedKeys.size() - shown) + " more";
        note("the eye slows at key%s %s, so that it neither overshoots nor turns back between keys",
             notes.limitedKeys.size() > 1 ? "s" : "", keys.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    FlightOptions options;
    std::string error;
    if (!parseFlightOptions(argc, argv, options, error)) {
        say(error + " (tovrin-flight --help tells the options)");
        return badInput;
    }
    if (options.help) {
        std::fputs(flightUsage(), stdout);
        return 0;
    }

    // Every input is checked before anything is written.
    OutputFile flightFile, mapFile;
    if (!flightFile.check(options.outputFile, error) || (!options.mapFile.empty() && !mapFile.check(options.mapFile, error))) {
        say(error);
        return badInput;
    }
    HeightMap ground;
    if (!ground.load(options.heightMap, error)) {
        say(error);
        return badInput;
    }
    const std::string& input = options.recording.empty() ? options.keyFile : options.recording;
    std::vector<FlightKey> keys;
    if (!(options.recording.empty() ? readKeyFile(input, keys, error) : readRecording(input, keys, error))) {
        say(error);
        return badInput;
    }
    const GroundClearance clearance([&ground](float x, float z) { return ground.heightAt(x, z); });
    if (!keysAboveSurface(input, keys, clearance, error)) {
        say(error);
        return badInput;
    }
    if (!options.recording.empty()) {
        const std::vector<FlightKey> recorded = keys;
        keys = thinRecording(recorded, options.thinningGap);
        double at = 0.0;
        const double farthest = farthestFromCurve(recorded, keys, at);
        note("%s: kept %zu of %zu recorded poses as keys (at least %g s apart); the recorded eye lies within %.3f of "
             "the curve (farthest at %.2f s)",
             input.c_str(), keys.size(), recorded.size(), options.thinningGap, farthest, at);
    }

    // Samples are held in memory and written at once: a duration typed with a few digits too
    // many would otherwise end in an allocation failure.
    const double sampleCount = (keys.back().time - keys.front().time) * options.rate + 2;
    if (sampleCount > kMostSamples) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "%s: %g s at %d a second would be %.0f samples; at most %.0f", input.c_str(),
                      keys.back().time - keys.front().time, options.rate, sampleCount, kMostSamples);
        say(reason);
        return badInput;
    }
    FlightSettings settings;
    settings.rate = options.rate;
    settings.constantSpeed = options.constantSpeed;
    FlightReport notes;
    const std::vector<FlightSample> samples = buildFlight(keys, settings, &clearance, &notes);
    // Numbers finite alone can still overflow in the curve's arithmetic: nothing not finite is written.
    const std::string notAFlight = flightProblem(samples);
    if (!notAFlight.empty()) {
        say(input + ": the flight through these keys is not one the camera can show: " + notAFlight);
        return badInput;
    }

    std::string map;
    if (!options.mapFile.empty()) {
        const MapLayout layout = MapLayout::around(samples, options.mapSize);
        const double duration = samples.back().time - samples.front().time;
        const double arrowSeconds = duration > 100.0 ? duration / 20.0 : 5.0;
        map = drawFlightMap(samples, keys, ground, layout, arrowSeconds, error);
        if (map.empty()) {
            say(error);
            return writeFailed;
        }
    }
    if (!flightFile.write(flightText(samples), error) || (!map.empty() && !mapFile.write(map, error)) ||
        !flightFile.commit(error) || (!map.empty() && !mapFile.commit(error))) {
        say(error);
        return writeFailed;
    }
    report(options, samples, notes);
    if (!map.empty())
        note("%s: the map of the flight", options.mapFile.c_str());
    return 0;
}
