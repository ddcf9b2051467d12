/*
 * Turns a tree into the polygons between its leaves. Six portals box the tree in first; each node
 * then cuts its own portal out of its plane and deals the ones around it out to its two children,
 * until only leaves and the outside node hold any. The flood and the leaf bounds walk those links.
 * The indices kept in the tree's nodes fit only the list that the same MakePortals call returned.
 */
#include "kit/map_portals.h"

#include <algorithm>

namespace kit {

namespace {

// Gap between the brushes and the outer box, which leaves the flood open space around the map. An
// empty tree starts from 64 each way, so its box ends up at 128.
constexpr double kMargin = 64;

void Link(Tree& tree, Portals& portals, int portal) {
    for (int node : portals.list[portal].nodes) tree.nodes[node].portals.push_back(portal);
}

void Unlink(Tree& tree, int node, int portal) {
    auto& list = tree.nodes[node].portals;
    list.erase(std::remove(list.begin(), list.end(), portal), list.end());
}

void MakeOuterPortals(Tree& tree, Portals& portals) {
    Bounds box = tree.bounds;
    if (box.Empty()) box = {{-kMargin, -kMargin, -kMargin}, {kMargin, kMargin, kMargin}};
    std::vector<Plane> sides;
    for (int axis = 0; axis < 3; ++axis) {
        Plane high, low;
        high.normal[axis] = 1;
        high.dist = box.maxs[axis] + kMargin;
        low.normal[axis] = -1;
        // The normal points down the axis, so the distance changes sign: with mins at -100 the
        // face lies at -164 and dist is 164.
        low.dist = -(box.mins[axis] - kMargin);
        sides.push_back(high);
        sides.push_back(low);
    }
    for (size_t i = 0; i < sides.size(); ++i) {
        Winding w = BaseWinding(sides[i]);
        for (size_t j = 0; j < sides.size(); ++j) {
            if (j != i) w = ClipWinding(w, sides[j], false);
        }
        portals.list.push_back({sides[i], std::move(w), {tree.root, portals.outside}, -1});
        Link(tree, portals, static_cast<int>(portals.list.size() - 1));
    }
}

// The portals linked to a node enclose its region, so clipping the node's plane by all of them
// leaves the polygon where its two children meet. The list must still be whole here, before
// SplitNodePortals empties it.
void MakeNodePortal(Tree& tree, Portals& portals, const PlaneSet& planes, int node) {
    const TreeNode& n = tree.nodes[node];
    const Plane plane = planes.Oriented(n.plane, false);
    Winding w = BaseWinding(plane);
    for (int p : n.portals) {
        const Portal& portal = portals.list[p];
        // A portal's plane faces into nodes[1], so the node's region lies behind it when the node
        // is nodes[0] and in front otherwise.
        w = ClipWinding(w, portal.plane, portal.nodes[0] != node);
        if (w.empty()) return;
    }
    portals.list.push_back({plane, std::move(w), {n.children[1], n.children[0]}, node});
    Link(tree, portals, static_cast<int>(portals.list.size() - 1));
}

// Hands each portal of a node on to the child or children that it touches.
void SplitNodePortals(Tree& tree, Portals& portals, const PlaneSet& planes, int node) {
    const Plane plane = planes.Oriented(tree.nodes[node].plane, false);
    const auto [front_child, back_child] = tree.nodes[node].children;
    // A copy, because Unlink takes entries out of the node's own list during the loop.
    const std::vector<int> list = tree.nodes[node].portals;
    for (int p : list) {
        if (portals.list[p].onnode == node) continue;
        const int side = portals.list[p].nodes[0] == node ? 0 : 1;
        const int other = portals.list[p].nodes[1 - side];
        Unlink(tree, node, p);
        Unlink(tree, other, p);
        Winding front, back;
        SplitWinding(portals.list[p].winding, plane, front, back);
        // The portal keeps its place in the list, so other indices stay valid, but no node links
        // to it any more.
        if (front.empty() && back.empty()) continue;
        if (back.empty() || front.empty()) {
            portals.list[p].nodes[side] = back.empty() ? front_child : back_child;
            Link(tree, portals, p);
            continue;
        }
        // The copy gives the back half the same plane, far node and onnode. The front half keeps
        // the old index, the back half gets a new one, and both are linked to the far node again.
        Portal back_part = portals.list[p];
        back_part.winding = std::move(back);
        back_part.nodes[side] = back_child;
        portals.list[p].winding = std::move(front);
        portals.list[p].nodes[side] = front_child;
        Link(tree, portals, p);
        portals.list.push_back(std::move(back_part));
        Link(tree, portals, static_cast<int>(portals.list.size() - 1));
    }
    tree.nodes[node].portals.clear();
}

// Parents go first: a child's region is closed only once its parent has handed portals down.
void MakeTreePortals(Tree& tree, Portals& portals, const PlaneSet& planes, int node) {
    if (tree.nodes[node].IsLeaf()) return;
    MakeNodePortal(tree, portals, planes, node);
    SplitNodePortals(tree, portals, planes, node);
    MakeTreePortals(tree, portals, planes, tree.nodes[node].children[0]);
    MakeTreePortals(tree, portals, planes, tree.nodes[node].children[1]);
}

}  // namespace

Portals MakePortals(Tree& tree, const PlaneSet& planes) {
    Portals portals;
    // The outside node takes the next free number; left at its defaults it is an empty leaf, from
    // which the flood can start.
    portals.outside = static_cast<int>(tree.nodes.size());
    tree.nodes.emplace_back();
    MakeOuterPortals(tree, portals);
    MakeTreePortals(tree, portals, planes, tree.root);
    return portals;
}

Bounds LeafBounds(const Tree& tree, const Portals& portals, int leaf) {
    Bounds bounds;
    for (int p : tree.nodes[leaf].portals) bounds.Add(portals.list[p].winding);
    return bounds;
}

bool FillOutside(Tree& tree, const Portals& portals, const PlaneSet& planes, const std::vector<Vec3>& points) {
    bool any_open = false;
    for (const Vec3& point : points) {
        TreeNode& leaf = tree.nodes[TreeLeaf(tree, planes, point)];
        if (leaf.contents == Contents::solid) continue;
        leaf.occupied = true;
        any_open = true;
    }
    if (!any_open) return false;
    std::vector<bool> reached(tree.nodes.size());
    std::vector<int> queue = {portals.outside};
    reached[portals.outside] = true;
    while (!queue.empty()) {
        const int node = queue.back();
        queue.pop_back();
        for (int p : tree.nodes[node].portals) {
            const Portal& portal = portals.list[p];
            const int other = portal.nodes[0] == node ? portal.nodes[1] : portal.nodes[0];
            // Only solid stops the flood, so it also runs through liquids and sky.
            if (reached[other] || tree.nodes[other].contents == Contents::solid) continue;
            if (tree.nodes[other].occupied) return false;
            reached[other] = true;
            queue.push_back(other);
        }
    }
    // Contents change only after the flood has ended without meeting an occupied leaf, so a leak
    // leaves them all as they were.
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        if (reached[i] && static_cast<int>(i) != portals.outside) tree.nodes[i].contents = Contents::solid;
    }
    return true;
}

}  // namespace kit
