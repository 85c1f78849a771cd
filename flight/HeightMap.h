// HeightMap: the terrain's heights as the program draws them, read from the height-map image
// (textures/level1.png: 16-bit heights in R and G over the island's 25 x 25 square).
#pragma once

#include "foundation/HeightMapCode.h"

#include <string>
#include <vector>

class HeightMap {
public:
    // The island's square: world x and z from 0 to kWorldSize (foundation/HeightMapCode.h).
    static constexpr double kWorldSize = heightmap::kWorldSize;

    // Reads the image; false with "FILE: reason" in `error`.
    bool load(const std::string& path, std::string& error);
    // World height at (x, z), bilinear between texel centres; outside the square the sea floor.
    float heightAt(float x, float z) const;

private:
    float texel(int column, int row) const;
    int width = 0, height = 0;
    std::vector<float> heights; // world y per texel, row by row (row 0 at z = 0)
};
