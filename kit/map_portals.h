// Portals: the polygons where two leaves of a tree touch. They give each leaf its region, the faces between
// leaves of different contents, the flood that fills the world's outside, and visibility.
#pragma once

#include <array>
#include <vector>

#include "kit/map_tree.h"

namespace kit {

struct Portal {
    Plane plane;  // facing from nodes[0] into nodes[1]
    Winding winding;
    std::array<int, 2> nodes{};
    int onnode = -1;  // the tree node whose plane it lies on; -1 on the outer box
};

struct Portals {
    std::vector<Portal> list;
    int outside = -1;  // the tree node that stands for everything beyond the tree's box
};

// Adds an outside node to the tree and links every leaf to its portals.
Portals MakePortals(Tree& tree, const PlaneSet& planes);

// The bounds of a leaf's region.
Bounds LeafBounds(const Tree& tree, const Portals& portals, int leaf);

// Marks the leaves that hold one of the points, then turns every leaf that the outside reaches into solid. Does
// nothing and returns false when an occupied leaf can be reached (the map leaks) or no point lies in open space.
bool FillOutside(Tree& tree, const Portals& portals, const PlaneSet& planes, const std::vector<Vec3>& points);

}  // namespace kit
