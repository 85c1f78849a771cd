// The fern mesh (see PlantMesh.h). Each frond is a rachis curving up and outwards from the
// crown, carrying pairs of lance-shaped leaflets whose outline is made by geometry (the colour
// texture has no alpha). Surfaces are built one-sided as "sheets", then given smooth normals and
// tangents and emitted once per side.
#include "PlantMesh.h"

#include "AssetNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tovrin_tools {

namespace {

struct Vec3 {
    float x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalize(Vec3 a)
{
    const float length = std::sqrt(dot(a, a));
    return length > 0.0f ? a * (1.0f / length) : Vec3{0.0f, 1.0f, 0.0f};
}

constexpr float kPi = 3.14159265f;
constexpr int kFronds = 7;
constexpr int kLeafletPairs = 9;

// A one-sided surface patch: triangles wind counter-clockwise seen from the side it faces.
struct Sheet {
    std::vector<Vec3> positions;
    std::vector<float> u, v;
    std::vector<uint32_t> triangles;

    uint32_t add(Vec3 p, float pu, float pv)
    {
        positions.push_back(p);
        u.push_back(pu);
        v.push_back(pv);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) { triangles.insert(triangles.end(), {a, b, c}); }
};

// Appends the sheet's front side and its back side (reversed winding, flipped normal). The back
// side mirrors u, so that its tangent, normal and bitangent again form a right-handed frame and
// the bump map reads the same way from both sides.
void emitTwoSided(const Sheet& sheet, PlantMesh& mesh)
{
    const size_t count = sheet.positions.size();
    std::vector<Vec3> normals(count, Vec3{0, 0, 0});
    std::vector<Vec3> tangents(count, Vec3{0, 0, 0});
    for (size_t t = 0; t < sheet.triangles.size(); t += 3) {
        const uint32_t a = sheet.triangles[t], b = sheet.triangles[t + 1], c = sheet.triangles[t + 2];
        const Vec3 e1 = sheet.positions[b] - sheet.positions[a];
        const Vec3 e2 = sheet.positions[c] - sheet.positions[a];
        const Vec3 faceNormal = cross(e1, e2); // length = twice the area: area-weighted sum
        const float du1 = sheet.u[b] - sheet.u[a], dv1 = sheet.v[b] - sheet.v[a];
        const float du2 = sheet.u[c] - sheet.u[a], dv2 = sheet.v[c] - sheet.v[a];
        const float det = du1 * dv2 - du2 * dv1;
        const Vec3 faceTangent = std::fabs(det) > 1e-12f ? (e1 * dv2 - e2 * dv1) * (1.0f / det) : Vec3{0, 0, 0};
        for (uint32_t i : {a, b, c}) {
            normals[i] = normals[i] + faceNormal;
            tangents[i] = tangents[i] + faceTangent;
        }
    }

    for (int side = 0; side < 2; ++side) {
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        const float sign = side == 0 ? 1.0f : -1.0f;
        for (size_t i = 0; i < count; ++i) {
            const Vec3 n = normalize(normals[i]);
            const Vec3 t = normalize(tangents[i] - n * dot(n, tangents[i]));
            PlantVertex vertex{};
            const Vec3 p = sheet.positions[i];
            vertex.position[0] = p.x; vertex.position[1] = p.y; vertex.position[2] = p.z;
            vertex.normal[0] = sign * n.x; vertex.normal[1] = sign * n.y; vertex.normal[2] = sign * n.z;
            vertex.tangent[0] = sign * t.x; vertex.tangent[1] = sign * t.y; vertex.tangent[2] = sign * t.z;
            vertex.texcoord[0] = side == 0 ? sheet.u[i] : 1.0f - sheet.u[i];
            vertex.texcoord[1] = sheet.v[i];
            mesh.vertices.push_back(vertex);
        }
        for (size_t t = 0; t < sheet.triangles.size(); t += 3) {
            const uint32_t a = sheet.triangles[t], b = sheet.triangles[t + 1], c = sheet.triangles[t + 2];
            if (side == 0)
                mesh.indices.insert(mesh.indices.end(), {base + a, base + b, base + c});
            else
                mesh.indices.insert(mesh.indices.end(), {base + a, base + c, base + b});
        }
    }
}

// The centre line of one frond, sampled finely from the crown to the tip.
struct Rachis {
    std::vector<Vec3> points;  // points[k] at arc parameter k / (size - 1)
    Vec3 side;                 // horizontal, perpendicular to the frond's plane

    Vec3 at(float s) const
    {
        const float f = s * (points.size() - 1);
        const size_t k = std::min(points.size() - 2, static_cast<size_t>(f));
        const float t = f - k;
        return points[k] + (points[k + 1] - points[k]) * t;
    }
    Vec3 tangentAt(float s) const
    {
        const size_t k = std::min(points.size() - 2, static_cast<size_t>(s * (points.size() - 1)));
        return normalize(points[k + 1] - points[k]);
    }
};

// The frond leaves the crown steeply and bends over: its angle from the vertical grows along it.
Rachis growRachis(float azimuth, float length, float startAngle, float endAngle)
{
    const Vec3 outward{std::cos(azimuth), 0.0f, std::sin(azimuth)};
    const Vec3 up{0.0f, 1.0f, 0.0f};
    Rachis rachis;
    rachis.side = normalize(cross(outward, up));
    constexpr int steps = 64;
    Vec3 p{0.0f, 0.0f, 0.0f};
    rachis.points.push_back(p);
    for (int k = 0; k < steps; ++k) {
        const float s = (k + 0.5f) / steps;
        const float angle = startAngle + (endAngle - startAngle) * std::pow(s, 1.6f);
        p = p + (outward * std::sin(angle) + up * std::cos(angle)) * (length / steps);
        rachis.points.push_back(p);
    }
    return rachis;
}

// The side of the frond that faces up and away from the ground at parameter s.
Vec3 frondNormal(const Rachis& rachis, float s) { return normalize(cross(rachis.side, rachis.tangentAt(s))); }

// The rachis as a thin ribbon, from below the crown to the tip; mapped onto the leaf's midrib.
void addRachisRibbon(const Rachis& rachis, PlantMesh& mesh)
{
    Sheet sheet;
    constexpr int stations = 9;
    std::vector<Vec3> centres, normals, axes;
    // A straight root piece below the crown, then the frond itself.
    centres.push_back(Vec3{0.0f, -kPlantRootDepth, 0.0f});
    axes.push_back(Vec3{0.0f, 1.0f, 0.0f});
    normals.push_back(frondNormal(rachis, 0.0f));
    for (int k = 0; k < stations; ++k) {
        const float s = k / float(stations - 1);
        centres.push_back(rachis.at(s));
        axes.push_back(rachis.tangentAt(std::min(s, 0.999f)));
        normals.push_back(frondNormal(rachis, std::min(s, 0.999f)));
    }
    for (size_t k = 0; k < centres.size(); ++k) {
        const float s = k / float(centres.size() - 1);
        const float halfWidth = 0.5f * (0.010f - 0.007f * s);
        const Vec3 right = normalize(cross(axes[k], normals[k]));
        sheet.add(centres[k] - right * halfWidth, 0.47f, s);
        sheet.add(centres[k] + right * halfWidth, 0.53f, s);
    }
    for (uint32_t k = 0; k + 1 < centres.size(); ++k) {
        const uint32_t l0 = 2 * k, r0 = 2 * k + 1, l1 = 2 * k + 2, r1 = 2 * k + 3;
        sheet.triangle(l0, r0, r1);
        sheet.triangle(l0, r1, l1);
    }
    emitTwoSided(sheet, mesh);
}

// One leaflet from `base` along `axis`, facing `normal`: a lance shape of three stations, folded
// along its midrib and curling down towards its tip.
void addLeaflet(Vec3 base, Vec3 axis, Vec3 normal, float length, float width, PlantMesh& mesh)
{
    normal = normalize(normal - axis * dot(normal, axis));
    const Vec3 right = cross(axis, normal);
    Sheet sheet;
    auto point = [&](float u, float v) {
        const float halfWidth = 0.5f * width * std::pow(std::max(0.0f, std::sin(kPi * v)), 0.75f);
        const float across = (u - 0.5f) * 2.0f;
        const float fold = -0.3f * halfWidth * std::fabs(across);
        const float curl = -0.22f * length * v * v;
        return base + axis * (v * length) + right * (across * halfWidth) + normal * (fold + curl);
    };
    const uint32_t b = sheet.add(point(0.5f, 0.0f), 0.5f, 0.0f);
    uint32_t l[2], m[2], r[2];
    for (int k = 0; k < 2; ++k) {
        const float v = (k + 1) / 3.0f;
        l[k] = sheet.add(point(0.0f, v), 0.0f, v);
        m[k] = sheet.add(point(0.5f, v), 0.5f, v);
        r[k] = sheet.add(point(1.0f, v), 1.0f, v);
    }
    const uint32_t tip = sheet.add(point(0.5f, 1.0f), 0.5f, 1.0f);
    sheet.triangle(b, r[0], m[0]);
    sheet.triangle(b, m[0], l[0]);
    sheet.triangle(l[0], m[0], m[1]);
    sheet.triangle(l[0], m[1], l[1]);
    sheet.triangle(m[0], r[0], r[1]);
    sheet.triangle(m[0], r[1], m[1]);
    sheet.triangle(l[1], m[1], tip);
    sheet.triangle(m[1], r[1], tip);
    emitTwoSided(sheet, mesh);
}

} // namespace

PlantMesh buildFern()
{
    PlantMesh mesh;
    for (int f = 0; f < kFronds; ++f) {
        const float azimuth = (f + 0.45f * hashUnit(f, 0, 91u)) * (2.0f * kPi / kFronds);
        const float length = 0.42f + 0.12f * hashUnit(f, 1, 91u);
        const float startAngle = 0.22f + 0.25f * hashUnit(f, 2, 91u);
        const float endAngle = 1.75f + 0.25f * hashUnit(f, 3, 91u);
        const Rachis rachis = growRachis(azimuth, length, startAngle, endAngle);
        addRachisRibbon(rachis, mesh);

        const float longest = 0.33f * length;
        for (int i = 0; i < kLeafletPairs; ++i) {
            const float along = (i + 0.5f) / kLeafletPairs;       // 0 at the lowest pair, 1 at the tip
            const float s = 0.22f + 0.76f * along;
            const float leafLength = longest * (0.85f + 0.6f * along * (1.0f - along) - 0.55f * along * along);
            const Vec3 tangent = rachis.tangentAt(s);
            const Vec3 up = frondNormal(rachis, s);
            for (int sideSign : {-1, 1}) {
                // Leaflets point sideways, lean towards the frond's tip and droop a little.
                const Vec3 axis = normalize(rachis.side * float(sideSign) + tangent * 0.55f - up * 0.2f);
                addLeaflet(rachis.at(s), axis, up, leafLength, 0.34f * leafLength, mesh);
            }
        }
    }
    return mesh;
}

std::string plantMeshXml(const PlantMesh& mesh)
{
    std::string xml;
    char line[256];
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<mesh>\n    <submeshes>\n";
    xml += "        <submesh material=\"Tovrin\" usesharedvertices=\"false\" use32bitindexes=\"true\" operationtype=\"triangle_list\">\n";
    // The reader takes only the first attribute of <faces> and <geometry>: the count comes first.
    std::snprintf(line, sizeof line, "            <faces count=\"%zu\">\n", mesh.indices.size() / 3);
    xml += line;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::snprintf(line, sizeof line, "                <face v1=\"%u\" v2=\"%u\" v3=\"%u\" />\n",
                      mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]);
        xml += line;
    }
    xml += "            </faces>\n";
    std::snprintf(line, sizeof line, "            <geometry vertexcount=\"%zu\">\n", mesh.vertices.size());
    xml += line;
    // All components sit in one vertex buffer: the reader reads only the first.
    xml += "                <vertexbuffer positions=\"true\" normals=\"true\" tangents=\"true\" texture_coords=\"1\" texture_coord_dimensions_0=\"2\">\n";
    for (const PlantVertex& v : mesh.vertices) {
        xml += "                    <vertex>\n";
        std::snprintf(line, sizeof line, "                        <position x=\"%.5f\" y=\"%.5f\" z=\"%.5f\" />\n",
                      v.position[0], v.position[1], v.position[2]);
        xml += line;
        std::snprintf(line, sizeof line, "                        <normal x=\"%.5f\" y=\"%.5f\" z=\"%.5f\" />\n",
                      v.normal[0], v.normal[1], v.normal[2]);
        xml += line;
        std::snprintf(line, sizeof line, "                        <texcoord u=\"%.5f\" v=\"%.5f\" />\n", v.texcoord[0], v.texcoord[1]);
        xml += line;
        std::snprintf(line, sizeof line, "                        <tangent x=\"%.5f\" y=\"%.5f\" z=\"%.5f\" />\n",
                      v.tangent[0], v.tangent[1], v.tangent[2]);
        xml += line;
        xml += "                    </vertex>\n";
    }
    xml += "                </vertexbuffer>\n            </geometry>\n        </submesh>\n    </submeshes>\n</mesh>\n";
    return xml;
}

} // namespace tovrin_tools
