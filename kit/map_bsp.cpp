/*
 * Keeps the planes of a map unique and reads points back from finished records. Find cleans a
 * plane, turns it so that its largest normal component is positive, and gives the number of a
 * matching stored plane or of a new one. Oriented undoes that turn with the flag from Find.
 * FacePoints and PointLeaf follow stored numbers through the edge and node records.
 */
#include "kit/map_bsp.h"

#include <cmath>

namespace kit {

namespace {

// Normals and distances this close to a round value are taken as that value, so that planes made by different
// brushes meet exactly.
Plane Snapped(Plane plane) {
    const double length = Length(plane.normal);
    plane.normal = plane.normal * (1 / length);
    plane.dist /= length;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(plane.normal[i]) < 1e-6) plane.normal[i] = 0;
        if (std::fabs(std::fabs(plane.normal[i]) - 1) < 1e-6) {
            const double sign = plane.normal[i] < 0 ? -1 : 1;
            // The small components must go too: (0.9999999, 0.0004, 0) becomes exactly (1, 0, 0),
            // which the test for an axial type in Find relies on.
            plane.normal = {};
            plane.normal[i] = sign;
        }
    }
    plane.normal = Normalize(plane.normal);
    const double rounded = std::round(plane.dist);
    if (std::fabs(plane.dist - rounded) < 1e-4) plane.dist = rounded;
    return plane;
}

int LargestAxis(Vec3 n) {
    int axis = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::fabs(n[i]) > std::fabs(n[axis])) axis = i;
    }
    return axis;
}

}  // namespace

int PlaneSet::Find(const Plane& wanted, bool& flipped) {
    Plane plane = Snapped(wanted);
    const int axis = LargestAxis(plane.normal);
    flipped = plane.normal[axis] < 0;
    if (flipped) plane = Flipped(plane);
    for (size_t i = 0; i < planes.size(); ++i) {
        const Plane& p = planes[i].plane;
        if (std::fabs(p.dist - plane.dist) < 1e-3 && Length(p.normal - plane.normal) < 1e-6) {
            return static_cast<int>(i);
        }
    }
    const bool axial = std::fabs(plane.normal[axis]) == 1;
    planes.push_back({plane, axial ? axis : 3 + axis});
    return static_cast<int>(planes.size() - 1);
}

Plane PlaneSet::Oriented(int number, bool flipped) const {
    const Plane& plane = planes.at(number).plane;
    return flipped ? Flipped(plane) : plane;
}

Winding FacePoints(const BspData& bsp, const BspFace& face) {
    Winding points;
    for (int i = 0; i < face.numedges; ++i) {
        const int32_t e = bsp.surfedges[face.firstedge + i];
        // Surfedge 5 starts at the first vertex of edge 5; -5 walks the same edge backwards and
        // starts at its second.
        const uint32_t v = e >= 0 ? bsp.edges[e][0] : bsp.edges[-e][1];
        const auto& p = bsp.vertices[v];
        points.push_back({p[0], p[1], p[2]});
    }
    return points;
}

int PointLeaf(const BspData& bsp, int node, Vec3 point) {
    while (node >= 0) {
        const BspNode& n = bsp.nodes[node];
        node = n.children[Distance(bsp.planes.planes[n.plane].plane, point) > 0 ? 0 : 1];
    }
    // A leaf is stored as -1 - number, so reaching -3 ends the loop and gives leaf 2.
    return -1 - node;
}

}  // namespace kit
