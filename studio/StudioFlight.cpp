// StudioFlight: loading and lookup. Samples made from keys go through the flight file's text, so
// the studio shows the very poses tovrin-render shows for the file tovrin-flight writes.
#include "StudioFlight.h"

#include "FlightBuilder.h"
#include "HeightMap.h"
#include "KeyFile.h"

#include "camera/FlightCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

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
    std::istringstream in(text);
    std::vector<FlightSample> samples;
    FlightSample sample{};
    double x, y, z;
    while (in >> sample.time >> x >> y >> z >> sample.yaw >> sample.pitch) {
        sample.x = float(x);
        sample.y = float(y);
        sample.z = float(z);
        samples.push_back(sample);
    }
    return samples;
}

namespace {

// The whole of a regular file; false with "FILE: reason".
bool readWhole(const std::string& path, std::string& text, std::string& error)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    text = whole.str();
    return true;
}

} // namespace

bool loadFlightFile(const std::string& path, StudioFlight& flight, std::string& error)
{
    std::string text;
    if (!readWhole(path, text, error))
        return false;
    std::istringstream in(text);
    const FlightCheck check = checkFlightLines(in);
    if (check.badLine != 0) {
        error = path + ":" + std::to_string(check.badLine) + ": " + check.problem;
        return false;
    }
    if (check.samples == 0) {
        error = path + ": holds no sample";
        return false;
    }
    flight.samples = samplesFromText(text);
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
