// SphereStrip: what the two sphere nodes (sky and light marker) share, built once at start-up:
// points of a unit sphere cut into latitude bands, and the upload of a vertex list that is drawn
// as one indexed triangle strip.
#pragma once

#include <GL/glew.h>

#include <vector>

namespace SphereStrip {

// A point on the unit sphere, in double precision as the nodes upload it.
struct Point {
    double x, y, z;
};

// Point of ring `ring`, column `column` of a sphere of bandCount bands and segmentCount segments:
// pole axis z, ring 0 at z = +1, column 0 one segment before longitude 0. Pi and 2 pi are used
// truncated (3.1415926, 6.2831852), which fixes the exact vertex values.
Point point(int ring, int column, int bandCount, int segmentCount);

// Creates a vertex array and two buffers, uploads vertices (doublesPerVertex each) with the
// indices 0 .. n - 1, and returns n. Leaves the vertex array and both buffers bound.
GLint upload(const std::vector<double>& vertices, int doublesPerVertex, GLuint& vertexArray, GLuint& vertexBuffer,
             GLuint& indexBuffer);

} // namespace SphereStrip
