/*
 * Computes the table of vertex normals instead of storing it. IcosahedronVertices gives the
 * corners, SubdividedPoints cuts the faces and drops repeated points, and BuildTable puts the
 * result in its fixed order. Each point is rounded to six decimals on the way, which lets the
 * later steps compare points for exact equality. Model files refer to entries by index, so the
 * order matters as much as the values.
 */
#include "models/vertex_normals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Point = std::array<double, 3>;

double Round6(double v) {
    const double r = std::round(v * 1e6) / 1e6;
    // Negative zero equals 0, so it takes the first branch and comes out as plain 0.
    return r == 0 ? 0 : r;  // no negative zero
}

// The length must not be 0; points on the faces of a solid around the origin never are.
Point Normalised(Point p) {
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {Round6(p[0] / length), Round6(p[1] / length), Round6(p[2] / length)};
}

std::vector<Point> IcosahedronVertices() {
    const double phi = (1 + std::sqrt(5.0)) / 2;
    const double scale = 1 / std::sqrt(1 + phi * phi);
    // About 0.525731 and 0.850651, whose squares add up to 1, so the twelve corners already lie on
    // the unit sphere.
    const double a = scale, b = phi * scale;
    std::vector<Point> vertices;
    for (double sa : {-a, a})
        for (double sb : {-b, b}) {
            vertices.push_back({sa, 0, sb});
            vertices.push_back({0, sb, sa});
            vertices.push_back({sb, sa, 0});
        }
    return vertices;
}

double Distance2(const Point& p, const Point& q) {
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

std::vector<Point> SubdividedPoints() {
    const std::vector<Point> v = IcosahedronVertices();
    double shortest = 1e9;
    for (size_t i = 1; i < v.size(); ++i) shortest = std::min(shortest, Distance2(v[0], v[i]));
    // Squared edges are about 1.106 and the next larger distance about 2.894, so the tolerance
    // only has to absorb rounding.
    const auto adjacent = [&](size_t i, size_t j) { return std::fabs(Distance2(v[i], v[j]) - shortest) < 1e-9; };
    std::vector<Point> points;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            for (size_t k = j + 1; k < v.size(); ++k) {
                // Three mutually adjacent corners form a face, and i < j < k finds each of the 20
                // once.
                if (!adjacent(i, j) || !adjacent(j, k) || !adjacent(i, k)) continue;
                for (int s = 0; s <= 4; ++s)
                    for (int t = 0; s + t <= 4; ++t) {
                        // The weights add up to 4: 4, 0, 0 is a corner and 1, 1, 2 an inner point,
                        // 15 points per face.
                        const int u = 4 - s - t;
                        Point p;
                        for (int c = 0; c < 3; ++c) p[c] = (s * v[i][c] + t * v[j][c] + u * v[k][c]) / 4;
                        p = Normalised(p);
                        // Neighbouring faces share edges and corners, so 300 points shrink to 162.
                        if (std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
                    }
            }
    return points;
}

std::array<std::array<float, 3>, NUMVERTEXNORMALS> BuildTable() {
    const Point pinned[5] = {{-0.525731, 0, 0.850651},
                             {-0.442863, 0.238856, 0.864188},
                             {-0.295242, 0, 0.955423},
                             {-0.309017, 0.5, 0.809017},
                             {-0.688191, -0.587785, -0.425325}};
    std::vector<Point> rest;
    // The pinned values have six decimals as well, so they match exactly and leave 157 others.
    for (const Point& p : SubdividedPoints())
        if (std::find(std::begin(pinned), std::end(pinned), p) == std::end(pinned)) rest.push_back(p);
    // No two points are equal, so the result does not depend on the order in which the faces were
    // found.
    std::sort(rest.begin(), rest.end(), [](const Point& p, const Point& q) {
        if (p[2] != q[2]) return p[2] > q[2];
        if (p[1] != q[1]) return p[1] > q[1];
        return p[0] > q[0];
    });
    std::vector<Point> order(pinned, pinned + 4);
    order.insert(order.end(), rest.begin(), rest.end());
    order.push_back(pinned[4]);
    std::array<std::array<float, 3>, NUMVERTEXNORMALS> table{};
    for (size_t i = 0; i < table.size() && i < order.size(); ++i)
        for (int c = 0; c < 3; ++c) table[i][c] = static_cast<float>(order[i][c]);
    return table;
}

}  // namespace

const std::array<std::array<float, 3>, NUMVERTEXNORMALS>& Mod_VertexNormals() {
    // Built on the first call and kept for the life of the program, so the reference stays valid.
    static const auto table = BuildTable();
    return table;
}
