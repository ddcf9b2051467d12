/*
 * Walks a decoded map and reports broken relations between its records as test failures. The order
 * runs from fixed records at the start of the arrays through planes, faces and leaf marks to
 * pinholes and the node trees. Stored indices are followed with at(), so one outside its array
 * throws and ends the test. The vector helpers serve the geometric checks, and the map itself is
 * only read.
 */
#include "map_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace maptest {

constexpr int kSolid = -2;

namespace {

V3 Sub(V3 a, V3 b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

V3 Cross(V3 a, V3 b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(V3 a, V3 b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

V3 FacingNormal(const RMap& map, const maptest::RFace& face) {
    V3 n = map.planes.at(face.plane).normal;
    // Flipping (0, 0, 1) gives (-0, -0, -1); since -0 == 0, callers can still compare components
    // with ==.
    if (face.side) n = {-n[0], -n[1], -n[2]};
    return n;
}

// Every reference in the file points inside its array, and the records agree with each other.
void ExpectConsistent(const RMap& map) {
    // A failed ASSERT_ leaves only this function; the calling test runs on.
    ASSERT_FALSE(map.leaves.empty());
    EXPECT_EQ(map.leaves[0].contents, kSolid);
    EXPECT_EQ(map.models.at(0).headnode[0], 0);
    // Edge 0 is reserved: a surfedge's sign gives its direction, and 0 has no sign.
    EXPECT_EQ(map.edges.at(0), (std::array<uint32_t, 2>{0, 0}));
    // A plain "\0" literal would convert to an empty string, which every string ends with.
    EXPECT_TRUE(map.entities.ends_with(std::string(1, '\0')));
    for (const maptest::RPlane& plane : map.planes) {
        // Types 0 to 2 name the axis the normal lies on, pointing the positive way; 3 to 5 are the
        // slanted planes.
        if (plane.type < 3) {
            EXPECT_EQ(plane.normal[plane.type], 1.0);
        } else {
            EXPECT_LE(plane.type, 5);
        }
    }
    for (const maptest::RFace& face : map.faces) {
        ASSERT_GE(face.numedges, 3);
        for (int i = 0; i < face.numedges; ++i) {
            const int32_t e = map.surfedges.at(face.firstedge + i);
            EXPECT_NE(e, 0);
            const int32_t next = map.surfedges.at(face.firstedge + (i + 1) % face.numedges);
            // A positive surfedge runs from [0] to [1], a negative one backwards: -5 ends at
            // edges[5][0].
            const uint32_t end = e > 0 ? map.edges.at(e)[1] : map.edges.at(-e)[0];
            const uint32_t start = next > 0 ? map.edges.at(next)[0] : map.edges.at(-next)[1];
            EXPECT_EQ(end, start) << "edges of a face must join";
        }
        const std::vector<V3> points = maptest::FacePoints(map, face);
        const maptest::RPlane& plane = map.planes.at(face.plane);
        for (const V3& p : points) EXPECT_NEAR(Dot(plane.normal, p), plane.dist, 0.01);
        // Clockwise seen from the front: the turn of the points opposes the normal the face looks along.
        V3 turn{};
        // The cross products of a fan from points[0] add up to twice the area vector, so three
        // points in a line add zero and cannot decide the result.
        for (size_t i = 2; i < points.size(); ++i) {
            const V3 c = Cross(Sub(points[i - 1], points[0]), Sub(points[i], points[0]));
            for (int a = 0; a < 3; ++a) turn[a] += c[a];
        }
        EXPECT_LT(Dot(turn, FacingNormal(map, face)), 0);
        int mins[2], extents[2];
        maptest::FaceExtents(map, face, mins, extents);
        EXPECT_LE(extents[0], 2000);
        EXPECT_LE(extents[1], 2000);
    }
    for (const maptest::RLeaf& leaf : map.leaves) {
        for (uint32_t i = 0; i < leaf.nummarks; ++i)
            EXPECT_LT(map.marksurfaces.at(leaf.firstmark + i), map.faces.size());
    }
    // No corner of a face lies in the middle of another edge of the same model: no pinholes along edges.
    for (const maptest::RModel& model : map.models) {
        std::vector<V3> corners;
        for (int f = model.firstface; f < model.firstface + model.numfaces; ++f) {
            for (const V3& p : maptest::FacePoints(map, map.faces.at(f))) corners.push_back(p);
        }
        for (int f = model.firstface; f < model.firstface + model.numfaces; ++f) {
            const std::vector<V3> points = maptest::FacePoints(map, map.faces.at(f));
            for (size_t i = 0; i < points.size(); ++i) {
                const V3 a = points[i], b = points[(i + 1) % points.size()];
                const V3 d = Sub(b, a);
                const double length2 = Dot(d, d);
                for (const V3& p : corners) {
                    const double t = Dot(Sub(p, a), d) / length2;
                    // The ends themselves give t = 0 or 1 and are skipped. An edge of zero length
                    // makes t NaN, which gets past this line and fails the check below.
                    if (t <= 1e-4 || t >= 1 - 1e-4) continue;
                    const V3 off = Sub(p, {a[0] + d[0] * t, a[1] + d[1] * t, a[2] + d[2] * t});
                    // Both sides are squared: 1e-4 stands for a distance of 0.01.
                    EXPECT_GT(Dot(off, off), 1e-4) << "a corner in the middle of an edge of face " << f;
                }
            }
        }
    }
    // Each model's faces are its nodes' faces, one run after another.
    for (const maptest::RModel& model : map.models) {
        uint32_t next = model.firstface;
        std::vector<int> stack = {model.headnode[0]};
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            const maptest::RNode& node = map.nodes.at(n);
            EXPECT_EQ(node.firstface, next);
            next += node.numfaces;
            for (int k = 0; k < 2; ++k) {
                const int32_t child = node.children[k];
                const V3 cmins = child >= 0 ? map.nodes.at(child).mins : map.leaves.at(-1 - child).mins;
                const V3 cmaxs = child >= 0 ? map.nodes.at(child).maxs : map.leaves.at(-1 - child).maxs;
                // Child -1 is leaf 0, the shared solid leaf, so its bounds say nothing about this
                // node.
                if (child != -1) {
                    for (int a = 0; a < 3; ++a) {
                        EXPECT_LE(node.mins[a], cmins[a]);
                        EXPECT_GE(node.maxs[a], cmaxs[a]);
                    }
                }
            }
            // The back child is pushed first so that the front one is popped first; the face runs
            // follow that order.
            if (node.children[1] >= 0) stack.push_back(node.children[1]);
            if (node.children[0] >= 0) stack.push_back(node.children[0]);
        }
        EXPECT_EQ(next, static_cast<uint32_t>(model.firstface + model.numfaces));
    }
}

}  // namespace maptest
