// The start-up flight (see FlightPath.h): the same reading, curve and clearance as tovrin-flight,
// over the island's own height function rather than its height map.
#include "FlightPath.h"

#include "FlightBuilder.h"
#include "IslandShape.h"
#include "KeyFile.h"

namespace tovrin_tools {

bool buildFlight(const std::string& keyFile, std::vector<FlightSample>& samples, std::string& error)
{
    std::vector<FlightKey> keys;
    if (!readKeyFile(keyFile, keys, error))
        return false;
    const GroundClearance clearance([](float x, float z) { return groundHeight(x, z); });
    if (!keysAboveSurface(keyFile, keys, clearance, error))
        return false;
    FlightSettings settings;
    settings.rate = kFlightSampleRate;
    samples = buildFlight(keys, settings, &clearance, nullptr);
    return true;
}

} // namespace tovrin_tools
