/*
 * Turns brushes into sets of side polygons facing outward and splits space along their planes
 * until no unused plane is left. MakeTreeBrush or ExpandedTreeBrush come first; BuildTree then
 * sorts the brushes, cut where needed, down both sides of each chosen plane. Sides and nodes name
 * planes by number, so one PlaneSet has to serve the brushes, the tree and later lookups. Sides
 * also point at faces of the input Brush, which must outlive them.
 */
#include "kit/map_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kit {

// Side 6 is plane 3 as stored and side 7 the same plane turned round; FindSidePlane builds the
// same numbers.
Plane SidePlaneOf(const PlaneSet& planes, SidePlane side) {
    return planes.Oriented(side / 2, side % 2 != 0);
}

SidePlane FindSidePlane(PlaneSet& planes, const Plane& plane) {
    bool flipped = false;
    const int number = planes.Find(plane, flipped);
    return number * 2 + (flipped ? 1 : 0);
}

namespace {

struct PlaneAndFace {
    Plane plane;
    const BrushFace* face;
};

// Each side starts as the base polygon of its plane and is cut down to what lies behind the other
// planes. The planes are read back by number, so the polygons lie on the very planes that the tree
// will split along.
TreeBrush BrushFromPlanes(const std::vector<PlaneAndFace>& sides, PlaneSet& planes, Contents contents, int number) {
    TreeBrush brush;
    brush.contents = contents;
    brush.brush = number;
    std::vector<SidePlane> numbers;
    for (const PlaneAndFace& side : sides) numbers.push_back(FindSidePlane(planes, side.plane));
    for (size_t i = 0; i < sides.size(); ++i) {
        // Bevels can repeat a brush's own faces: an upright box comes with six faces and six
        // bevels, and each plane may give only one side.
        bool duplicate = false;
        for (const BrushSide& side : brush.sides) duplicate = duplicate || side.plane == numbers[i];
        if (duplicate) continue;
        Winding w = BaseWinding(SidePlaneOf(planes, numbers[i]));
        for (size_t j = 0; j < sides.size() && !w.empty(); ++j) {
            if (numbers[j] != numbers[i]) w = ClipWinding(w, SidePlaneOf(planes, numbers[j]), false);
        }
        if (w.empty() || Area(w) < 0.1) continue;
        brush.bounds.Add(w);
        brush.sides.push_back({numbers[i], std::move(w), sides[i].face, false});
    }
    // A closed solid needs at least four faces; BuildTree skips a brush without sides.
    if (brush.sides.size() < 4) brush.sides.clear();
    return brush;
}

// Moving every point by -offset takes the offset along the normal off the distance: x = 100 with
// an offset of 30 becomes x = 70.
Plane Moved(const Plane& plane, Vec3 offset) {
    return {plane.normal, plane.dist - Dot(plane.normal, offset)};
}

}  // namespace

TreeBrush MakeTreeBrush(const Brush& brush, PlaneSet& planes, int number, Vec3 offset) {
    std::vector<PlaneAndFace> sides;
    for (const BrushFace& face : brush.faces) {
        sides.push_back(
            {Moved({Normalize(face.plane.normal), face.plane.dist / Length(face.plane.normal)}, offset), &face});
    }
    return BrushFromPlanes(sides, planes, brush.contents, number);
}

TreeBrush ExpandedTreeBrush(const Brush& brush, PlaneSet& planes, int number, Vec3 offset, Vec3 hull_mins,
                            Vec3 hull_maxs) {
    const TreeBrush plain = MakeTreeBrush(brush, planes, number, offset);
    if (plain.sides.empty()) return plain;
    std::vector<PlaneAndFace> sides;
    // A point is blocked when the box around it reaches the brush: each face moves out by the box's reach.
    auto push_out = [&](Plane plane) {
        // With a hull from -24 to 32 in height, a top face at 64 moves up to 88, where the bottom
        // of the box just touches it, and an underside at 0 moves down to -32, where the top of
        // the box does.
        for (int i = 0; i < 3; ++i)
            plane.dist += plane.normal[i] * (plane.normal[i] > 0 ? -hull_mins[i] : -hull_maxs[i]);
        sides.push_back({plane, nullptr});
    };
    for (const BrushSide& side : plain.sides) push_out(SidePlaneOf(planes, side.plane));
    // Slanted faces that are pushed out can meet in corners far beyond the box's reach; axial
    // planes at the pushed-out bounds cut those off.
    for (int axis = 0; axis < 3; ++axis) {
        Plane high, low;
        high.normal[axis] = 1;
        high.dist = plain.bounds.maxs[axis];
        low.normal[axis] = -1;
        low.dist = -plain.bounds.mins[axis];
        push_out(high);
        push_out(low);
    }
    return BrushFromPlanes(sides, planes, brush.contents, number);
}

namespace {

// Bits, so that finding points on both sides adds up to kBoth.
enum Side { kFront = 1, kBack = 2, kBoth = 3 };

// Returns 0 when every point lies within kOnEpsilon of the plane; SplitBrush sends such a brush to
// the front.
int BrushSideOfPlane(const TreeBrush& brush, const Plane& plane) {
    int side = 0;
    for (const BrushSide& s : brush.sides) {
        for (const Vec3& p : s.winding) {
            const double d = Distance(plane, p);
            if (d > kOnEpsilon) side |= kFront;
            if (d < -kOnEpsilon) side |= kBack;
        }
    }
    return side;
}

// Drops slivers with fewer than four sides or less than 0.1 thick along an axis, so a split may
// yield one piece or none.
std::optional<TreeBrush> PieceOrNothing(TreeBrush brush) {
    if (brush.sides.size() < 4) return std::nullopt;
    brush.bounds = {};
    for (const BrushSide& s : brush.sides) brush.bounds.Add(s.winding);
    for (int i = 0; i < 3; ++i) {
        if (brush.bounds.maxs[i] - brush.bounds.mins[i] < 0.1) return std::nullopt;
    }
    return brush;
}

void SplitBrush(const TreeBrush& brush, const PlaneSet& planes, int plane_number, std::optional<TreeBrush>& front,
                std::optional<TreeBrush>& back) {
    const Plane plane = planes.Oriented(plane_number, false);
    const int side = BrushSideOfPlane(brush, plane);
    auto whole = [&](std::optional<TreeBrush>& to) {
        TreeBrush copy = brush;
        // ChooseSplitter passes over used sides. Without this mark a lone box would offer the same
        // face at every level and BuildNode would never end.
        for (BrushSide& s : copy.sides) s.used = s.used || s.plane / 2 == plane_number;
        to = std::move(copy);
    };
    if (side != kBoth) {
        whole(side == kBack ? back : front);
        return;
    }
    // The brush's cross-section on the plane, which closes the cut in both pieces.
    Winding mid = BaseWinding(plane);
    for (const BrushSide& s : brush.sides) mid = ClipWinding(mid, SidePlaneOf(planes, s.plane), false);
    if (mid.empty() || Area(mid) < 0.1) {
        // The plane barely cuts the brush, so it stays whole on the side it reaches further into;
        // a tie goes to the back.
        double most_front = 0, most_back = 0;
        for (const BrushSide& s : brush.sides) {
            for (const Vec3& p : s.winding) {
                most_front = std::max(most_front, Distance(plane, p));
                most_back = std::max(most_back, -Distance(plane, p));
            }
        }
        whole(most_front > most_back ? front : back);
        return;
    }
    TreeBrush f{{}, brush.contents, {}, brush.brush};
    TreeBrush b{{}, brush.contents, {}, brush.brush};
    for (const BrushSide& s : brush.sides) {
        Winding wf, wb;
        SplitWinding(s.winding, plane, wf, wb);
        if (!wf.empty()) f.sides.push_back({s.plane, std::move(wf), s.face, s.used});
        if (!wb.empty()) b.sides.push_back({s.plane, std::move(wb), s.face, s.used});
    }
    // The cut faces out of each piece: on plane 5 the front piece gets side 11, against the plane,
    // and the back piece side 10.
    f.sides.push_back({plane_number * 2 + 1, Reversed(mid), nullptr, true});
    b.sides.push_back({plane_number * 2, mid, nullptr, true});
    front = PieceOrNothing(std::move(f));
    back = PieceOrNothing(std::move(b));
}

// The unused brush plane that splits fewest brushes and balances the two halves best, axial planes first.
int ChooseSplitter(const std::vector<TreeBrush>& brushes, const PlaneSet& planes) {
    int best = -1;
    long best_score = 0;
    std::vector<int> tried;
    for (const TreeBrush& brush : brushes) {
        for (const BrushSide& candidate : brush.sides) {
            const int number = candidate.plane / 2;
            if (candidate.used || std::find(tried.begin(), tried.end(), number) != tried.end()) continue;
            tried.push_back(number);
            const Plane plane = planes.Oriented(number, false);
            long fronts = 0, backs = 0, splits = 0;
            for (const TreeBrush& other : brushes) {
                const int side = BrushSideOfPlane(other, plane);
                fronts += side == kFront;
                backs += side == kBack;
                splits += side == kBoth;
            }
            // The lowest score wins and the first one stays on a tie. An axial plane that splits 2
            // brushes, with 5 in front and 3 behind, scores 10 + 2 = 12 and beats a slanted one
            // that splits none and balances exactly, at 20.
            const long score = splits * 5 + std::labs(fronts - backs) + (planes.planes[number].type >= 3 ? 20 : 0);
            if (best < 0 || score < best_score) {
                best = number;
                best_score = score;
            }
        }
    }
    return best;
}

// Settles overlaps: where solid and water share a leaf it becomes solid. Contents that rank 0
// never replace the leaf's initial empty.
int Priority(Contents contents) {
    switch (contents) {
        case Contents::solid: return 5;
        case Contents::sky: return 4;
        case Contents::lava: return 3;
        case Contents::slime: return 2;
        case Contents::water: return 1;
        default: return 0;
    }
}

int BuildNode(Tree& tree, std::vector<TreeBrush> brushes, const PlaneSet& planes) {
    // The number is taken before the recursion, so a parent precedes its children. Later accesses
    // go by index again, because the recursion grows the vector and may move its nodes.
    const int number = static_cast<int>(tree.nodes.size());
    tree.nodes.emplace_back();
    const int splitter = ChooseSplitter(brushes, planes);
    if (splitter < 0) {
        TreeNode& leaf = tree.nodes[number];
        for (const TreeBrush& b : brushes) {
            if (Priority(b.contents) > Priority(leaf.contents)) leaf.contents = b.contents;
        }
        for (const TreeBrush& b : brushes) {
            if (b.contents == leaf.contents &&
                std::find(leaf.brushes.begin(), leaf.brushes.end(), b.brush) == leaf.brushes.end()) {
                leaf.brushes.push_back(b.brush);
            }
        }
        return number;
    }
    std::vector<TreeBrush> fronts, backs;
    for (const TreeBrush& brush : brushes) {
        std::optional<TreeBrush> f, b;
        SplitBrush(brush, planes, splitter, f, b);
        if (f) fronts.push_back(std::move(*f));
        if (b) backs.push_back(std::move(*b));
    }
    brushes.clear();
    tree.nodes[number].plane = splitter;
    const int front = BuildNode(tree, std::move(fronts), planes);
    const int back = BuildNode(tree, std::move(backs), planes);
    tree.nodes[number].children = {front, back};
    return number;
}

}  // namespace

// Brushes without sides add nothing to the tree but stay in tree.brushes, so positions there match
// the input. If no brush has sides, the tree is a single empty leaf.
Tree BuildTree(std::vector<TreeBrush> brushes, PlaneSet& planes) {
    Tree tree;
    std::vector<TreeBrush> pieces;
    for (const TreeBrush& b : brushes) {
        if (b.sides.empty()) continue;
        tree.bounds.Add(b.bounds);
        pieces.push_back(b);
    }
    tree.brushes = std::move(brushes);
    tree.root = BuildNode(tree, std::move(pieces), planes);
    return tree;
}

// A point exactly on a plane goes to the back child.
int TreeLeaf(const Tree& tree, const PlaneSet& planes, Vec3 point) {
    int node = tree.root;
    while (!tree.nodes[node].IsLeaf()) {
        const TreeNode& n = tree.nodes[node];
        node = n.children[Distance(planes.Oriented(n.plane, false), point) > 0 ? 0 : 1];
    }
    return node;
}

}  // namespace kit
