// The binary space partition of a set of convex brushes: the tree is split along brush faces until every leaf
// lies wholly inside brushes or wholly outside them, and each leaf takes the contents of the brushes around it.
// One tree is built per hull and submodel; the builder's later passes add portals and faces to it.
#pragma once

#include <array>
#include <vector>

#include "kit/map_bsp.h"
#include "kit/map_builder.h"

namespace kit {

// A plane number with its facing: 2 x number, plus 1 when it faces against the stored plane.
using SidePlane = int;

struct BrushSide {
    SidePlane plane = 0;  // facing out of the brush
    Winding winding;
    const BrushFace* face = nullptr;  // none on bevels and cuts
    bool used = false;                // the tree has already split along this plane
};

struct TreeBrush {
    std::vector<BrushSide> sides;
    Contents contents = Contents::solid;
    Bounds bounds;
    int brush = 0;  // number among the tree's input brushes
};

struct TreeNode {
    int plane = -1;                       // stored plane number; -1 for a leaf
    std::array<int, 2> children{-1, -1};  // front, back
    Contents contents = Contents::empty;
    std::vector<int> brushes;  // the input brushes that a leaf lies in
    std::vector<int> portals;
    bool occupied = false;  // an entity or light lies in it

    bool IsLeaf() const { return plane < 0; }
};

struct Tree {
    std::vector<TreeNode> nodes;
    int root = 0;
    Bounds bounds;                   // of the brushes
    std::vector<TreeBrush> brushes;  // as given, unsplit
};

Plane SidePlaneOf(const PlaneSet& planes, SidePlane side);
SidePlane FindSidePlane(PlaneSet& planes, const Plane& plane);

// The brush moved by -offset. Faces that turn out empty are dropped; an empty brush has no sides.
TreeBrush MakeTreeBrush(const Brush& brush, PlaneSet& planes, int number, Vec3 offset);
// The region where a box of hull_mins..hull_maxs around a point touches the brush, bevelled on the six axes.
TreeBrush ExpandedTreeBrush(const Brush& brush, PlaneSet& planes, int number, Vec3 offset, Vec3 hull_mins,
                            Vec3 hull_maxs);

Tree BuildTree(std::vector<TreeBrush> brushes, PlaneSet& planes);

int TreeLeaf(const Tree& tree, const PlaneSet& planes, Vec3 point);

}  // namespace kit
