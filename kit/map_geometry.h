// Geometry for building maps: vectors and planes in double precision, and convex polygons ("windings") cut by
// planes. Map coordinates stay within +-32768, which sets the size of the polygon a plane starts from.
#pragma once

#include <vector>

namespace kit {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

double Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
double Length(Vec3 a);
Vec3 Normalize(Vec3 a);

// The points p with Dot(normal, p) == dist; "front" is where the normal points.
struct Plane {
    Vec3 normal;
    double dist = 0;
};

Plane Flipped(const Plane& plane);
double Distance(const Plane& plane, Vec3 point);

// A convex polygon; its points turn counter-clockwise around its plane's normal (seen from the front).
using Winding = std::vector<Vec3>;

// Points nearer to a plane than this count as on it.
constexpr double kOnEpsilon = 0.01;

// A square much larger than any map, lying on the plane.
Winding BaseWinding(const Plane& plane);
// The part in front of the plane (or behind it, when `keep_front` is false); empty when nothing is left.
Winding ClipWinding(const Winding& winding, const Plane& plane, bool keep_front);
void SplitWinding(const Winding& winding, const Plane& plane, Winding& front, Winding& back);
Winding Reversed(const Winding& winding);
double Area(const Winding& winding);
Vec3 Centre(const Winding& winding);

struct Bounds {
    Vec3 mins{1e30, 1e30, 1e30};
    Vec3 maxs{-1e30, -1e30, -1e30};

    bool Empty() const { return mins.x > maxs.x; }
    void Add(Vec3 point);
    void Add(const Bounds& other);
    void Add(const Winding& winding);
};

}  // namespace kit
