/*
 * Cuts and measures the convex polygons that a map is built from. A polygon can start as a huge
 * square on its plane and then be cut down by other planes: SplitWinding does the cutting and
 * ClipWinding keeps one half. Cuts preserve the direction in which the points turn, and that
 * direction tells a polygon's front from its back.
 */
#include "kit/map_geometry.h"

#include <algorithm>
#include <cmath>

namespace kit {

double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}

Vec3 Normalize(Vec3 a) {
    const double length = Length(a);
    return length == 0 ? a : a * (1 / length);
}

Plane Flipped(const Plane& plane) {
    return {-plane.normal, -plane.dist};
}

// Positive in front of the plane, negative behind. The result is a true length only for a normal
// of length 1, which comparisons with kOnEpsilon rely on.
double Distance(const Plane& plane, Vec3 point) {
    return Dot(plane.normal, point) - plane.dist;
}

Winding BaseWinding(const Plane& plane) {
    const Vec3 n = plane.normal;
    // The helper axis must not be parallel to the normal, or removing its part along the normal
    // would leave nothing to normalise.
    const bool mostly_vertical = std::fabs(n.z) > std::fabs(n.x) && std::fabs(n.z) > std::fabs(n.y);
    Vec3 up = mostly_vertical ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    up = Normalize(up - n * Dot(up, n));
    const Vec3 right = Cross(up, n);
    constexpr double kSize = 131072;
    const Vec3 origin = n * plane.dist;
    Winding w = {origin - right * kSize + up * kSize, origin + right * kSize + up * kSize,
                 origin + right * kSize - up * kSize, origin - right * kSize - up * kSize};
    if (Dot(Cross(w[1] - w[0], w[2] - w[0]), n) < 0) std::reverse(w.begin(), w.end());
    return w;
}

// front and back must not be the input polygon itself, because both are emptied before it is read.
void SplitWinding(const Winding& winding, const Plane& plane, Winding& front, Winding& back) {
    front.clear();
    back.clear();
    const size_t n = winding.size();
    std::vector<double> dists(n);
    std::vector<int> sides(n);
    int counts[3] = {0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        dists[i] = Distance(plane, winding[i]);
        sides[i] = dists[i] > kOnEpsilon ? 0 : dists[i] < -kOnEpsilon ? 1 : 2;
        ++counts[sides[i]];
    }
    if (counts[0] == 0 && counts[1] == 0) {
        // On the plane: it goes with the side its normal faces.
        (Dot(Cross(winding[1] - winding[0], winding[2] - winding[0]), plane.normal) >= 0 ? front : back) = winding;
        return;
    }
    if (counts[1] == 0) {
        front = winding;
        return;
    }
    if (counts[0] == 0) {
        back = winding;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = winding[i];
        if (sides[i] == 2) {
            front.push_back(p);
            back.push_back(p);
            continue;
        }
        (sides[i] == 0 ? front : back).push_back(p);
        const size_t j = (i + 1) % n;
        // Only an edge from strictly in front to strictly behind needs a new point; an edge that
        // ends on the plane already has one there.
        if (sides[j] == 2 || sides[j] == sides[i]) continue;
        // Distances of 3 and -1 put the cut at 3/4 of the edge. The signs differ here, so the
        // divisor cannot be 0.
        const double t = dists[i] / (dists[i] - dists[j]);
        Vec3 mid = p + (winding[j] - p) * t;
        // Exact on axial planes, so that neighbouring pieces share their points.
        for (int axis = 0; axis < 3; ++axis) {
            if (plane.normal[axis] == 1) mid[axis] = plane.dist;
            if (plane.normal[axis] == -1) mid[axis] = -plane.dist;
        }
        front.push_back(mid);
        back.push_back(mid);
    }
    if (front.size() < 3) front.clear();
    if (back.size() < 3) back.clear();
}

Winding ClipWinding(const Winding& winding, const Plane& plane, bool keep_front) {
    Winding front, back;
    // SplitWinding reads the first three points when none lies off the plane, so an empty polygon
    // must stop here.
    if (winding.empty()) return {};
    SplitWinding(winding, plane, front, back);
    return keep_front ? front : back;
}

Winding Reversed(const Winding& winding) {
    return {winding.rbegin(), winding.rend()};
}

double Area(const Winding& winding) {
    Vec3 sum;
    for (size_t i = 2; i < winding.size(); ++i) sum = sum + Cross(winding[i - 1] - winding[0], winding[i] - winding[0]);
    return Length(sum) / 2;
}

Vec3 Centre(const Winding& winding) {
    Vec3 sum;
    for (const Vec3& p : winding) sum = sum + p;
    return winding.empty() ? sum : sum * (1.0 / static_cast<double>(winding.size()));
}

void Bounds::Add(Vec3 point) {
    for (int i = 0; i < 3; ++i) {
        mins[i] = std::min(mins[i], point[i]);
        maxs[i] = std::max(maxs[i], point[i]);
    }
}

void Bounds::Add(const Bounds& other) {
    // An empty box has mins of 1e30 and maxs of -1e30; adding those as points would stretch this
    // box over everything.
    if (other.Empty()) return;
    Add(other.mins);
    Add(other.maxs);
}

void Bounds::Add(const Winding& winding) {
    for (const Vec3& p : winding) Add(p);
}

}  // namespace kit
