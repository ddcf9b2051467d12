/*
 * Collects the corners of all faces in a grid of cells, then walks the edges of each face and
 * inserts the corners that lie on them. Only cells near an edge are searched, which spares testing
 * it against every corner. The grid is complete before the first face changes, and inserted points
 * are already in it, so the order of the faces does not matter.
 */
#include "kit/map_tjunctions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace kit {

namespace {

constexpr double kCellSize = 64;
constexpr double kOnEdge = 0.01;

using CellKey = std::tuple<int, int, int>;

// Rounds down, so -1 falls in cell -1; a plain cast would put both -63 and 63 in cell 0.
int CellOf(double v) {
    return static_cast<int>(std::floor(v / kCellSize));
}

struct PointGrid {
    std::map<CellKey, std::vector<Vec3>> cells;

    void Add(Vec3 p) {
        std::vector<Vec3>& list = cells[{CellOf(p.x), CellOf(p.y), CellOf(p.z)}];
        if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
    }

    // The points strictly inside the segment, ordered from a to b.
    std::vector<Vec3> OnSegment(Vec3 a, Vec3 b) const {
        const Vec3 d = b - a;
        const double length = Length(d);
        // Both ends keep a margin of 0.01, so a shorter edge has no inside. This also keeps 1 /
        // length finite.
        if (length < 2 * kOnEdge) return {};
        const Vec3 dir = d * (1 / length);
        std::vector<std::pair<double, Vec3>> found;
        int lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            // The tolerance finds points just across a cell border: an edge with y = 0 throughout
            // searches cells -1 and 0.
            lo[i] = CellOf(std::min(a[i], b[i]) - kOnEdge);
            hi[i] = CellOf(std::max(a[i], b[i]) + kOnEdge);
        }
        for (int x = lo[0]; x <= hi[0]; ++x) {
            for (int y = lo[1]; y <= hi[1]; ++y) {
                for (int z = lo[2]; z <= hi[2]; ++z) {
                    const auto it = cells.find({x, y, z});
                    if (it == cells.end()) continue;
                    for (const Vec3& p : it->second) {
                        const double t = Dot(p - a, dir);
                        // Leaves out the edge's own corners, which are in the grid too.
                        if (t <= kOnEdge || t >= length - kOnEdge) continue;
                        if (Length(p - (a + dir * t)) > kOnEdge) continue;
                        found.push_back({t, p});
                    }
                }
            }
        }
        // Points were found cell by cell, but the winding needs them in order along the edge.
        std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        std::vector<Vec3> points;
        for (const auto& [t, p] : found) points.push_back(p);
        return points;
    }
};

}  // namespace

void AddTJunctionPoints(std::vector<Winding>& faces, const std::vector<size_t>& limits) {
    PointGrid grid;
    for (const Winding& face : faces) {
        for (const Vec3& p : face) grid.Add(p);
    }
    for (size_t f = 0; f < faces.size(); ++f) {
        const Winding& face = faces[f];
        Winding fixed;
        for (size_t i = 0; i < face.size(); ++i) {
            fixed.push_back(face[i]);
            for (const Vec3& p : grid.OnSegment(face[i], face[(i + 1) % face.size()])) fixed.push_back(p);
        }
        // All or nothing: a square with one extra corner on an edge becomes five points, but with
        // a limit of 4 it stays a square.
        if (fixed.size() <= limits[f]) faces[f] = std::move(fixed);
    }
}

}  // namespace kit
