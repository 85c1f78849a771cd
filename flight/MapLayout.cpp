// MapLayout: the framing of the map.
#include "MapLayout.h"

#include "HeightMap.h"

#include <algorithm>
#include <cmath>

// The scale comes from the longer extent, so that side gets exactly longestSide pixels and the
// other side proportionally fewer; for example, a 29 by 25 unit frame at 580 pixels gives a scale
// of 20 and an image of 580 by 500.
MapLayout::MapLayout(double minX, double minZ, double maxX, double maxZ, int longestSide)
    : minX(minX), minZ(minZ)
{
    const double extent = std::max(maxX - minX, maxZ - minZ);
    scale = longestSide / extent;
    // Subtracting 1e-9 keeps a product that should be a whole number, such as 580.0000000001, from
    // rounding up an extra pixel; each side is at least one pixel.
    width = std::max(1, static_cast<int>(std::ceil((maxX - minX) * scale - 1e-9)));
    height = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) * scale - 1e-9)));
}

MapLayout MapLayout::around(const std::vector<FlightSample>& samples, int longestSide)
{
    // Starting from the island's square means the frame always contains the whole island, even
    // when there are no samples or they all lie inside it.
    double minX = 0.0, minZ = 0.0, maxX = HeightMap::kWorldSize, maxZ = HeightMap::kWorldSize;
    for (const FlightSample& s : samples) {
        minX = std::min(minX, double(s.x));
        maxX = std::max(maxX, double(s.x));
        minZ = std::min(minZ, double(s.z));
        maxZ = std::max(maxZ, double(s.z));
    }
    return MapLayout(minX - kMargin, minZ - kMargin, maxX + kMargin, maxZ + kMargin, longestSide);
}
