/*
 * Computes the table of 162 unit normals from a subdivided icosahedron and finds the entry closest
 * to a given direction. SubdividedSphere makes the points, BuildTable puts them in order, and
 * AliasNormals keeps the result for later calls. Packed vertices store an index into this table,
 * so a change of order would change the meaning of model files.
 */
#include "kit/alias_normals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {
namespace {

using Point = std::array<double, 3>;

double Distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The corners are unit vectors, as a and b squared add up to 1; four sign pairs times three axis
// layouts give 12.
std::vector<Point> IcosahedronVertices() {
    constexpr double a = 0.525731, b = 0.850651;
    std::vector<Point> vertices;
    for (double sa : {1.0, -1.0}) {
        for (double sb : {1.0, -1.0}) {
            vertices.push_back({sa * a, 0, sb * b});
            vertices.push_back({0, sb * b, sa * a});
            vertices.push_back({sb * b, sa * a, 0});
        }
    }
    return vertices;
}

// Compares in millionths, so that rounding noise neither splits equal points nor disturbs the
// sort.
long long Rounded(double v) {
    return std::llround(v * 1e6);
}

bool SamePoint(const Point& p, const Point& q) {
    return Rounded(p[0]) == Rounded(q[0]) && Rounded(p[1]) == Rounded(q[1]) && Rounded(p[2]) == Rounded(q[2]);
}

std::vector<Point> SubdividedSphere() {
    const std::vector<Point> corners = IcosahedronVertices();
    double edge = 1e9;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j) edge = std::min(edge, Distance(corners[i], corners[j]));
    // The shortest distance between corners is an edge, so three mutually adjacent corners form a
    // face.
    auto adjacent = [&](size_t i, size_t j) { return std::abs(Distance(corners[i], corners[j]) - edge) < 1e-4; };

    std::vector<Point> points;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j)
            for (size_t k = j + 1; k < corners.size(); ++k) {
                if (!adjacent(i, j) || !adjacent(j, k) || !adjacent(i, k)) continue;
                // The weights u, v and w add up to 4, which gives 15 points per face, pushed out
                // to the unit sphere below.
                for (int u = 0; u <= 4; ++u)
                    for (int v = 0; u + v <= 4; ++v) {
                        const int w = 4 - u - v;
                        Point p{};
                        for (int axis = 0; axis < 3; ++axis)
                            p[axis] = (u * corners[i][axis] + v * corners[j][axis] + w * corners[k][axis]) / 4;
                        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                        for (double& c : p) c /= length;
                        // Neighbouring faces share corners and edge points. Without repeats there
                        // are 12 corners, 3 points inside each of 30 edges and 3 inside each of 20
                        // faces: 162.
                        if (std::none_of(points.begin(), points.end(), [&](const Point& q) { return SamePoint(p, q); }))
                            points.push_back(p);
                    }
            }
    return points;
}

std::array<AliasNormal, 162> BuildTable() {
    std::vector<Point> points = SubdividedSphere();
    const Point fixed[5] = {{-0.525731, 0, 0.850651},
                            {-0.442863, 0.238856, 0.864188},
                            {-0.295242, 0, 0.955423},
                            {-0.309017, 0.5, 0.809017},
                            {-0.688191, -0.587785, -0.425325}};
    Point pinned[5];
    for (int f = 0; f < 5; ++f) {
        // The constants have six decimals, so the nearest computed point is taken, and erased so
        // that it can't appear again among the sorted ones.
        auto nearest = std::min_element(points.begin(), points.end(), [&](const Point& p, const Point& q) {
            return Distance(p, fixed[f]) < Distance(q, fixed[f]);
        });
        pinned[f] = *nearest;
        points.erase(nearest);
    }
    std::sort(points.begin(), points.end(), [](const Point& p, const Point& q) {
        // Descending by z, then y, then x.
        for (int axis : {2, 1, 0}) {
            if (Rounded(p[axis]) != Rounded(q[axis])) return Rounded(p[axis]) > Rounded(q[axis]);
        }
        return false;
    });
    // Four pinned points take indices 0 to 3, the 157 sorted ones 4 to 160, and the last pinned
    // one 161.
    std::vector<Point> order(pinned, pinned + 4);
    order.insert(order.end(), points.begin(), points.end());
    order.push_back(pinned[4]);

    std::array<AliasNormal, 162> table{};
    for (size_t i = 0; i < table.size() && i < order.size(); ++i)
        table[i] = {static_cast<float>(order[i][0]), static_cast<float>(order[i][1]), static_cast<float>(order[i][2])};
    return table;
}

}  // namespace

const std::array<AliasNormal, 162>& AliasNormals() {
    static const std::array<AliasNormal, 162> table = BuildTable();
    return table;
}

int NearestAliasNormal(float x, float y, float z) {
    const auto& table = AliasNormals();
    int best = 0;
    // Lies below any dot product of two unit vectors. Ties keep the lower index, so a zero vector
    // yields 0.
    float best_dot = -2;
    for (int i = 0; i < 162; ++i) {
        const float dot = table[i][0] * x + table[i][1] * y + table[i][2] * z;
        if (dot > best_dot) {
            best = i;
            best_dot = dot;
        }
    }
    return best;
}

}  // namespace kit
