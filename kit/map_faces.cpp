#include "kit/map_faces.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kit {

namespace {

// How much a leaf hides what lies behind it; faces look from the heavier leaf into the lighter.
int Weight(Contents contents) {
    switch (contents) {
        case Contents::solid: return 3;
        case Contents::sky: return 2;
        case Contents::water:
        case Contents::slime:
        case Contents::lava: return 1;
        default: return 0;
    }
}

const BrushFace* FaceOnPlane(const Tree& tree, const TreeNode& owner, SidePlane plane) {
    for (int b : owner.brushes) {
        for (const BrushSide& side : tree.brushes[b].sides) {
            if (side.plane == plane && side.face) return side.face;
        }
    }
    for (int b : owner.brushes) {
        for (const BrushSide& side : tree.brushes[b].sides) {
            if (side.face) return side.face;
        }
    }
    return nullptr;
}

// A face on the portal that looks into leaf `into` from leaf `from`; `from` owns the texture unless it is open
// space (the underside of a liquid).
void AddFace(std::vector<std::vector<FaceDraft>>& faces, const Tree& tree, const Portal& portal, int into,
             int texture_owner) {
    const bool toward_front = portal.nodes[1] == into;
    // Portals turn counter-clockwise around their plane; the face must turn clockwise seen from where it looks.
    Winding points = toward_front ? Reversed(portal.winding) : portal.winding;
    const TreeNode& node = tree.nodes[portal.onnode];
    // The owner's brush face points out of the owner: the way the face looks, or against it for an underside.
    const bool owner_outward_is_front = toward_front == (texture_owner != into);
    const SidePlane owner_side = node.plane * 2 + (owner_outward_is_front ? 0 : 1);
    const BrushFace* face = FaceOnPlane(tree, tree.nodes[texture_owner], owner_side);
    if (!face) return;
    faces[portal.onnode].push_back({std::move(points), node.plane, toward_front ? 0 : 1, face, {into}});
}

bool Near(Vec3 a, Vec3 b) {
    return Length(a - b) < kOnEpsilon;
}

// The two faces as one when they share an edge and the result is convex; empty otherwise. Both turn clockwise
// seen along -normal, and so does the result, without points in the middle of its edges.
Winding Merged(const Winding& a, const Winding& b, Vec3 normal) {
    const size_t na = a.size(), nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        for (size_t j = 0; j < nb; ++j) {
            if (!Near(a[i], b[(j + 1) % nb]) || !Near(a[(i + 1) % na], b[j])) continue;
            Winding joined;
            for (size_t k = 0; k < na; ++k) joined.push_back(a[(i + 1 + k) % na]);
            for (size_t k = 2; k < nb; ++k) joined.push_back(b[(j + k) % nb]);
            Winding result;
            const size_t n = joined.size();
            for (size_t k = 0; k < n; ++k) {
                const Vec3 prev = joined[(k + n - 1) % n], here = joined[k], next = joined[(k + 1) % n];
                const double turn = Dot(Cross(Normalize(here - prev), Normalize(next - here)), normal);
                if (turn > 1e-6) return {};  // a corner turning the wrong way
                if (turn < -1e-6) result.push_back(here);
            }
            return result;
        }
    }
    return {};
}

// Faces of one node that look the same way with the same texture become as few as they can; a joined face is
// listed by every leaf that its pieces looked into.
void MergeFaces(std::vector<FaceDraft>& faces, const PlaneSet& planes) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < faces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < faces.size() && !merged; ++j) {
                const FaceDraft& a = faces[i];
                const FaceDraft& b = faces[j];
                if (a.side != b.side || a.face->texture != b.face->texture || a.face->offset_s != b.face->offset_s ||
                    a.face->offset_t != b.face->offset_t) {
                    continue;
                }
                Winding joined = Merged(a.points, b.points, planes.Oriented(a.plane, a.side != 0).normal);
                if (joined.size() < 3) continue;
                faces[i].points = std::move(joined);
                for (int leaf : b.leaves) {
                    if (std::find(a.leaves.begin(), a.leaves.end(), leaf) == a.leaves.end())
                        faces[i].leaves.push_back(leaf);
                }
                faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
}

}  // namespace

std::vector<std::vector<FaceDraft>> MakeFaces(const Tree& tree, const Portals& portals, const PlaneSet& planes) {
    std::vector<std::vector<FaceDraft>> faces(tree.nodes.size());
    for (const Portal& portal : portals.list) {
        if (portal.onnode < 0 || portal.winding.empty()) continue;
        const int a = portal.nodes[0], b = portal.nodes[1];
        const Contents ca = tree.nodes[a].contents, cb = tree.nodes[b].contents;
        if (ca == cb) continue;
        if (Weight(ca) > Weight(cb)) AddFace(faces, tree, portal, b, a);
        if (Weight(cb) > Weight(ca)) AddFace(faces, tree, portal, a, b);
        if (Weight(ca) == 1 && Weight(cb) == 0) AddFace(faces, tree, portal, a, a);
        if (Weight(cb) == 1 && Weight(ca) == 0) AddFace(faces, tree, portal, b, b);
    }
    for (std::vector<FaceDraft>& node_faces : faces) MergeFaces(node_faces, planes);
    return faces;
}

std::array<std::array<float, 4>, 2> TextureAxes(Vec3 normal, double offset_s, double offset_t) {
    // Floors and ceilings take x and y, walls the horizontal axis along them and z downwards.
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    std::array<std::array<float, 4>, 2> axes{};
    if (az >= ax && az >= ay) {
        axes[0] = {1, 0, 0, 0};
        axes[1] = {0, -1, 0, 0};
    } else if (ax >= ay) {
        axes[0] = {0, 1, 0, 0};
        axes[1] = {0, 0, -1, 0};
    } else {
        axes[0] = {1, 0, 0, 0};
        axes[1] = {0, 0, -1, 0};
    }
    axes[0][3] = static_cast<float>(offset_s);
    axes[1][3] = static_cast<float>(offset_t);
    return axes;
}

std::vector<Winding> SubdivideFace(const Winding& points, const std::array<std::array<float, 4>, 2>& axes,
                                   double size) {
    for (int axis = 0; axis < 2; ++axis) {
        const Vec3 direction{axes[axis][0], axes[axis][1], axes[axis][2]};
        double low = 1e30, high = -1e30;
        for (const Vec3& p : points) {
            const double s = Dot(direction, p) + axes[axis][3];
            low = std::min(low, s);
            high = std::max(high, s);
        }
        if (high - low <= size) continue;
        const double cut = std::floor((low + size) / 16) * 16;
        const double scale = Length(direction);
        const Plane plane{direction * (1 / scale), (cut - axes[axis][3]) / scale};
        Winding front, back;
        SplitWinding(points, plane, front, back);
        std::vector<Winding> pieces = SubdivideFace(back, axes, size);
        for (Winding& w : SubdivideFace(front, axes, size)) pieces.push_back(std::move(w));
        return pieces;
    }
    return {points};
}

}  // namespace kit
