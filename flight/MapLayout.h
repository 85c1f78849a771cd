// MapLayout: where the map puts the world: x to the right (east), z downwards (south), one
// scale for both, framing the island and the whole path with a margin.
#pragma once

#include "foundation/FlightFile.h"

#include <vector>

class MapLayout {
public:
    // Frames the world rectangle [minX, maxX] x [minZ, maxZ] in an image whose longer side has
    // `longestSide` pixels.
    MapLayout(double minX, double minZ, double maxX, double maxZ, int longestSide);
    // The island's square and every sample's eye, with a margin of kMargin units.
    static MapLayout around(const std::vector<FlightSample>& samples, int longestSide);

    static constexpr double kMargin = 2.0;

    // Image coordinates (pixels, Cairo's: 0 at the left or top edge) of world x and z.
    double column(double x) const { return (x - minX) * scale; }
    double row(double z) const { return (z - minZ) * scale; }
    // World coordinates of an image position.
    double worldX(double column) const { return minX + column / scale; }
    double worldZ(double row) const { return minZ + row / scale; }

    int width, height;  // image size in pixels
    double scale;       // pixels per world unit

private:
    double minX, minZ;
};
