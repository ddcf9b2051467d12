/*
 * Bakes light into the map's faces. LightMap walks the faces of each model and LightFace lays a
 * grid over each one, gathers the light that reaches every grid point and appends the result to
 * the shared sample list. Shadows come from walking the world's node tree along the line to the
 * light, so other models cast none. The grid size comes from ComputeExtents and must match what
 * the engine works out by itself, or samples would be read from the wrong places.
 */
#include "kit/map_light.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace kit {

FaceExtents ComputeExtents(const BspData& bsp, const BspFace& face) {
    const BspTexinfo& info = bsp.texinfo[face.texinfo];
    float mins[2] = {3.4028235e38f, 3.4028235e38f};
    float maxs[2] = {-3.4028235e38f, -3.4028235e38f};
    for (const Vec3& p : FacePoints(bsp, face)) {
        for (int j = 0; j < 2; ++j) {
            const auto& v = info.vecs[j];
            // The order of rounding matters: an end at 32 gives 2 steps of 16, but one at
            // 32.000004 gives 3, which changes the width of the sample grid.
            const double sum = static_cast<double>(static_cast<float>(p.x)) * v[0] +
                               static_cast<double>(static_cast<float>(p.y)) * v[1] +
                               static_cast<double>(static_cast<float>(p.z)) * v[2] + static_cast<double>(v[3]);
            const float value = static_cast<float>(sum);
            mins[j] = std::min(mins[j], value);
            maxs[j] = std::max(maxs[j], value);
        }
    }
    FaceExtents out{};
    for (int j = 0; j < 2; ++j) {
        // Texture coordinates from -5 to 20 widen to -16 and 32, so the extent is 48 and LightFace
        // takes 4 samples along it, at -16, 0, 16 and 32.
        const int bmin = static_cast<int>(std::floor(mins[j] / 16));
        const int bmax = static_cast<int>(std::ceil(maxs[j] / 16));
        out.texturemins[j] = bmin * 16;
        out.extents[j] = (bmax - bmin) * 16;
    }
    return out;
}

namespace {

bool Opaque(int32_t contents) {
    return contents == static_cast<int32_t>(Contents::solid) || contents == static_cast<int32_t>(Contents::sky);
}

bool SegmentClear(const BspData& bsp, int node, Vec3 a, Vec3 b) {
    // A negative child is a leaf, numbered -1 - node. Liquids let light through; solid and sky
    // stop it.
    if (node < 0) return !Opaque(bsp.leaves[-1 - node].contents);
    const BspNode& n = bsp.nodes[node];
    const Plane& plane = bsp.planes.planes[n.plane].plane;
    const double da = Distance(plane, a), db = Distance(plane, b);
    // An end on the plane goes with the other end: samples lie on the faces they light.
    constexpr double kEpsilon = 0.001;
    if (da >= -kEpsilon && db >= -kEpsilon) return SegmentClear(bsp, n.children[0], a, b);
    if (da <= kEpsilon && db <= kEpsilon) return SegmentClear(bsp, n.children[1], a, b);
    // Past both tests the ends lie on opposite sides, each more than kEpsilon away, so the divisor
    // cannot be 0. Distances of 30 and -10 cut at 3/4 of the way.
    const Vec3 mid = a + (b - a) * (da / (da - db));
    const int near = da > 0 ? 0 : 1;
    return SegmentClear(bsp, n.children[near], a, mid) && SegmentClear(bsp, n.children[1 - near], mid, b);
}

bool InOpaque(const BspData& bsp, Vec3 point) {
    return Opaque(bsp.leaves[PointLeaf(bsp, bsp.models[0].headnode[0], point)].contents);
}

// The point on the face's plane with texture coordinates s, t.
Vec3 PointAt(const BspTexinfo& info, const Plane& plane, double s, double t) {
    const Vec3 a{info.vecs[0][0], info.vecs[0][1], info.vecs[0][2]};
    const Vec3 b{info.vecs[1][0], info.vecs[1][1], info.vecs[1][2]};
    const Vec3 n = plane.normal;
    const double rs = s - info.vecs[0][3], rt = t - info.vecs[1][3], rn = plane.dist;
    // Three planes meet in the point: one for s, one for t and the face's own. det is 0 when the
    // normal lies in the plane of the two texture axes; with axes from TextureAxes it is, up to
    // sign, the normal's largest component, so it stays away from 0.
    const double det = Dot(a, Cross(b, n));
    return (Cross(b, n) * rs + Cross(n, a) * rt + Cross(a, b) * rn) * (1 / det);
}

struct StyleLight {
    std::vector<Vec3> samples;
    bool any = false;
};

uint8_t ToByte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

void LightFace(BspData& bsp, BspFace& face, Vec3 placed, const std::vector<Light>& lights, double ambient) {
    const FaceExtents ext = ComputeExtents(bsp, face);
    // Only a map made too large on purpose has such faces; the engine will refuse it.
    if (ext.extents[0] > 2000 || ext.extents[1] > 2000) return;
    const int w = (ext.extents[0] >> 4) + 1, h = (ext.extents[1] >> 4) + 1;
    const BspTexinfo& info = bsp.texinfo[face.texinfo];
    const Plane plane = bsp.planes.Oriented(face.plane, face.side != 0);
    const Vec3 centre = Centre(FacePoints(bsp, face)) + placed;
    const int world = bsp.models[0].headnode[0];
    std::map<int, StyleLight> styles;
    if (ambient > 0) styles[0] = {std::vector<Vec3>(w * h, Vec3{ambient, ambient, ambient}), true};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Vec3 point =
                PointAt(info, plane, ext.texturemins[0] + 16 * x, ext.texturemins[1] + 16 * y) + plane.normal + placed;
            // Samples beyond the face's edges may lie in a wall; move them in towards the face.
            // A sample on a wall's face counts as in the open.
            const Vec3 inward = Normalize((centre + plane.normal) - point) * 0.1;
            // Each step covers a share of the distance still left: 1/4, then 1/2, then 3/4, then
            // all of it. A sample that stays blocked thus ends just above the face's centre.
            for (int step = 1; step <= 4 && InOpaque(bsp, point + inward); ++step) {
                point = point + ((centre + plane.normal) - point) * (step / 4.0);
            }
            for (const Light& light : lights) {
                const Vec3 to = light.origin - point;
                const double dist = Length(to);
                if (dist >= light.intensity || dist == 0) continue;
                const double facing = Dot(plane.normal, to) / dist;
                if (facing <= 0 || !SegmentClear(bsp, world, point, light.origin)) continue;
                // Intensity is also the reach of the light. At intensity 300 and distance 100, a
                // light straight ahead gives 200, and one with a facing of 0.5 gives 150.
                const double value = (light.intensity - dist) * (0.5 + 0.5 * facing);
                StyleLight& style = styles[light.style];
                if (style.samples.empty()) style.samples.assign(w * h, Vec3{});
                style.samples[y * w + x] = style.samples[y * w + x] + light.colour * value;
                style.any = true;
            }
        }
    }
    face.lightofs = -1;
    int slot = 0;
    // The map is sorted, so when more than four styles reach a face the lowest numbers are kept.
    // Their grids follow one another in the same order as face.styles.
    for (const auto& [number, style] : styles) {
        if (!style.any || slot == 4) continue;
        // Counted in samples, not bytes; WriteFaces turns it into a byte offset.
        if (slot == 0) face.lightofs = static_cast<int32_t>(bsp.light.size());
        face.styles[slot++] = static_cast<uint8_t>(number);
        for (const Vec3& s : style.samples) bsp.light.push_back({ToByte(s.x), ToByte(s.y), ToByte(s.z)});
    }
}

}  // namespace

void LightMap(BspData& bsp, const std::vector<Light>& lights, double ambient) {
    if (lights.empty() && ambient <= 0) return;
    // All styles are checked before any face is changed, so a bad one leaves the map as it was.
    for (const Light& light : lights) {
        if (light.style < 0 || light.style > 254) throw std::invalid_argument("light style out of range");
    }
    for (const BspModel& model : bsp.models) {
        for (int i = model.firstface; i < model.firstface + model.numfaces; ++i) {
            BspFace& face = bsp.faces[i];
            if (bsp.texinfo[face.texinfo].flags & kTexinfoSpecial) continue;
            LightFace(bsp, face, model.placed, lights, ambient);
        }
    }
}

}  // namespace kit
