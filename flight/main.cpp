// tovrin-flight: a flight without flying it. Reads key poses (or fits a recording), writes a
// dense flight in camera.txt's format along the flight curve with ground clearance, and draws
// its map and its profile. Bad input is one line and exit status 2, with nothing written.
#include "ConstantSpeedClock.h"
#include "FlightBuilder.h"
#include "FlightMap.h"
#include "FlightOptions.h"
#include "FlightProfile.h"
#include "HeightMap.h"
#include "KeyFile.h"
#include "RecordingFit.h"
#include "RecordingThinner.h"

#include "foundation/OutputFiles.h"
#include "foundation/UnfinishedFiles.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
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
        std::fputs(flightUsage().c_str(), stdout);
        return 0;
    }

    // Every input is checked before anything is written; a stop removes the unfinished outputs.
    removeUnfinishedFilesOnFatalSignals();
    removeUnfinishedFilesOnStopSignals();
    OutputFiles outputs;
    if (!outputs.add(options.outputFile, error) || (!options.mapFile.empty() && !outputs.add(options.mapFile, error)) ||
        (!options.profileFile.empty() && !outputs.add(options.profileFile, error))) {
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
    // Samples are held in memory and written at once: a duration typed with a few digits too
    // many would otherwise end in an allocation failure.
    double end = keys.back().time;
    for (const FlightKey& key : keys)
        end += key.hold;
    const double sampleCount = (end - keys.front().time) * options.rate + 2;
    if (sampleCount > kMostSamples) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "%s: %g s at %d a second would be %.0f samples; at most %.0f", input.c_str(),
                      end - keys.front().time, options.rate, sampleCount, kMostSamples);
        say(reason);
        return badInput;
    }
    FlightReport notes;
    std::vector<FlightSample> samples;
    if (options.recording.empty()) {
        FlightSettings settings;
        settings.rate = options.rate;
        settings.constantSpeed = options.constantSpeed;
        samples = buildFlight(keys, settings, &clearance, &notes);
    } else {
        // A recording's poses are not keys: the flight is fitted to them, and the map and the
        // profile mark none.
        const std::vector<FlightKey> recorded = keys;
        keys.clear();
        const RecordingFit fit(thinRecording(recorded, options.thinningGap), options.tolerance, options.viewTolerance);
        const double first = recorded.front().time, last = recorded.back().time;
        std::unique_ptr<ConstantSpeedClock> clock;
        if (options.constantSpeed)
            clock = std::make_unique<ConstantSpeedClock>([&fit](double time) { return fit.at(time).eye; }, first, last);
        samples = sampleFlight(first, last, options.rate,
                               [&](double time) { return fit.at(clock ? clock->curveTime(time) : time); }, &clearance,
                               notes);
        const FitDeviation deviation = fit.deviationFrom(recorded);
        note("%s: fitted a smooth flight to %zu recorded poses: the recorded eye lies within %.3f of it (farthest at "
             "%.2f s; tolerance %g), the recorded view within %.2f degrees (widest at %.2f s; tolerance %g)",
             input.c_str(), recorded.size(), deviation.farthest, deviation.farthestTime, options.tolerance,
             deviation.widestTurn, deviation.widestTurnTime, options.viewTolerance);
    }
    // Numbers finite alone can still overflow in the curve's arithmetic: nothing not finite is written.
    const std::string notAFlight = flightProblem(samples);
    if (!notAFlight.empty()) {
        say(input + ": the flight made from it is not one the camera can show: " + notAFlight);
        return badInput;
    }

    std::string map;
    if (!options.mapFile.empty()) {
        const MapLayout layout = MapLayout::around(samples, options.mapSize);
        const double duration = samples.back().time - samples.front().time;
        const double arrowSeconds = duration > 100.0 ? duration / 20.0 : 5.0;
        map = drawFlightMap(samples, keys, ground, layout, arrowSeconds, options.mapFormat, error);
        if (map.empty()) {
            say(error);
            return writeFailed;
        }
    }
    std::string profile;
    if (!options.profileFile.empty()) {
        profile = drawFlightProfile(samples, keys, notes.arrivals, clearance, options.profileFormat, error);
        if (profile.empty()) {
            say(error);
            return writeFailed;
        }
    }
    // The flight, its map and its profile replace their files together, or none does.
    if (!outputs.write(options.outputFile, flightText(samples), error) ||
        (!map.empty() && !outputs.write(options.mapFile, map, error)) ||
        (!profile.empty() && !outputs.write(options.profileFile, profile, error)) || !outputs.commit(error)) {
        say(error);
        return writeFailed;
    }
    report(options, samples, notes);
    if (!map.empty())
        note("%s: the map of the flight", options.mapFile.c_str());
    if (!profile.empty())
        note("%s: the flight's speed and height over time", options.profileFile.c_str());
    return 0;
}
