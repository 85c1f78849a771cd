// StudioFlight: loading and lookup. Samples made from keys go through the flight file's text, so
// the studio shows the very poses tovrin-render shows for the file tovrin-flight writes.
#include "StudioFlight.h"

#include "FlightBuilder.h"
#include "HeightMap.h"
#include "KeyFile.h"

#include "foundation/FlightFile.h"

#include <algorithm>
#include <utility>

double StudioFlight::length() const
{
    return samples.empty() ? 0.0 : samples.back().time;
}

bool StudioFlight::poseAt(double time, FlightSample& pose) const
{
    if (samples.empty())
        return false;
    const auto at = std::lower_bound(samples.begin(), samples.end(), time,
                                     [](const FlightSample& sample, double t) { return sample.time < t; });
    pose = at == samples.end() ? samples.back() : *at;
    return true;
}

double StudioFlight::keyBefore(double time) const
{
    // A key a hair behind counts as the one we stand on: stepping back goes to the one before.
    const auto at = std::lower_bound(keyTimes.begin(), keyTimes.end(), time - 1e-6);
    return at == keyTimes.begin() ? 0.0 : *(at - 1);
}

double StudioFlight::keyAfter(double time) const
{
    const auto at = std::upper_bound(keyTimes.begin(), keyTimes.end(), time + 1e-6);
    return at == keyTimes.end() ? length() : *at;
}

std::vector<FlightSample> samplesFromText(const std::string& text)
{
    return readFlightText(text).samples;
}

bool loadFlightFile(const std::string& path, StudioFlight& flight, std::string& error)
{
    FlightRead read;
    if (!readGoodFlightFile(path, read, error))
        return false;
    if (read.samples.empty()) {
        error = path + ": holds no sample";
        return false;
    }
    flight.samples = std::move(read.samples);
    flight.keyTimes.clear();
    return true;
}

bool loadKeyFile(const std::string& path, const std::string& heightMap, StudioFlight& flight, std::string& error)
{
    std::vector<FlightKey> keys;
    if (!readKeyFile(path, keys, error))
        return false;
    HeightMap ground;
    if (!ground.load(heightMap, error))
        return false;
    const GroundClearance clearance([&ground](float x, float z) { return ground.heightAt(x, z); });
    if (!keysAboveSurface(path, keys, clearance, error))
        return false;
    // As tovrin-flight: a duration typed with a few digits too many is refused, not allocated.
    const FlightSettings settings;
    const double mostSamples = 1e7;
    if ((keys.back().time - keys.front().time) * settings.rate + 2 > mostSamples) {
        error = path + ": " + std::to_string(keys.back().time - keys.front().time) +
                " s is too long a flight (at most 1e7 samples at 100 a second)";
        return false;
    }
    const std::vector<FlightSample> built = buildFlight(keys, settings, &clearance, nullptr);
    flight.samples = samplesFromText(flightText(built));
    flight.keyTimes.clear();
    for (const FlightKey& key : keys)
        flight.keyTimes.push_back(key.time);
    return true;
}
