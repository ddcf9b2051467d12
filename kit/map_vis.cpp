/*
 * Works out which leaves can be seen from each leaf, stores that as compressed rows and derives
 * sound levels from it. Portals between numbered leaves become pairs of one-way portals; from each
 * leaf, Flow follows chains of them and narrows the view at each step until nothing is left. The
 * rows are then packed into bsp.visibility, and SetAmbientLevels reads the unpacked ones last. The
 * bounds and contents of the leaves, their faces and the textures must be in bsp beforehand.
 */
#include "kit/map_vis.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>

namespace kit {

namespace {

constexpr double kVisEpsilon = 0.1;

struct VisPortal {
    Plane plane;  // facing into `leaf`
    Winding winding;
    int leaf = 0;  // leaf number it leads into
};

// Leaf numbers start at 1, so the lists have visleafs + 1 entries and entry 0 stays unused.
struct VisState {
    std::vector<VisPortal> portals;
    std::vector<std::vector<int>> leaving;  // by leaf number
    std::vector<bool> sky;
    int visleafs = 0;
};

// One link in a chain of portals from the starting leaf. Steps live on the stack of the recursion
// and point back at their callers' steps, so none may be kept after its call returns.
struct FlowStep {
    const FlowStep* previous = nullptr;
    int leaf = 0;
    Plane plane;
    Winding source;
    Winding pass;  // empty on the first step, where it is the source itself
};

// Cuts `target` down to the part that lines from `source` through `pass` can reach, using the planes through an
// edge of one and a point of the other that have the two on opposite sides.
Winding ClipToSeparators(const Winding& source, const Winding& pass, Winding target, bool flip) {
    for (size_t i = 0; i < source.size() && !target.empty(); ++i) {
        const Vec3 v1 = source[i], v2 = source[(i + 1) % source.size()];
        for (size_t j = 0; j < pass.size() && !target.empty(); ++j) {
            Vec3 normal = Cross(v2 - v1, pass[j] - v1);
            const double length = Length(normal);
            // The point is in line with the edge, so the two span no plane.
            if (length < 0.01) continue;
            normal = normal * (1 / length);
            Plane plane{normal, Dot(pass[j], normal)};
            // Turn the plane so that the source lies behind it.
            int source_side = 0;
            for (size_t k = 0; k < source.size() && source_side == 0; ++k) {
                // The edge's own ends lie on the plane. The source is convex, so the first other
                // point clearly off the plane tells the side of them all.
                if (k == i || k == (i + 1) % source.size()) continue;
                const double d = Distance(plane, source[k]);
                if (d < -kVisEpsilon) source_side = -1;
                if (d > kVisEpsilon) source_side = 1;
            }
            if (source_side == 0) continue;
            if (source_side > 0) plane = Flipped(plane);
            // The plane counts only if no point of the pass falls behind it and at least one lies
            // clearly ahead.
            bool separates = true;
            int ahead = 0;
            for (size_t k = 0; k < pass.size() && separates; ++k) {
                if (k == j) continue;
                const double d = Distance(plane, pass[k]);
                if (d < -kVisEpsilon) separates = false;
                if (d > kVisEpsilon) ++ahead;
            }
            if (!separates || ahead == 0) continue;
            // Flow's second call swaps source and pass, which leaves the real pass behind the
            // plane. Turning it makes both calls keep the part of the target on the pass's side.
            if (flip) plane = Flipped(plane);
            target = ClipWinding(target, plane, true);
        }
    }
    return target;
}

// Marks the leaf of the step and goes on through its portals. A leaf already in `seen` is entered
// again by other chains, since each may show different leaves behind it; stopping there would lose
// some of them.
void Flow(const VisState& state, const FlowStep& step, const Plane& source_plane, std::vector<bool>& seen) {
    seen[step.leaf] = true;
    // A sky leaf is itself seen, but sight does not go on through it.
    if (state.sky[step.leaf] && step.previous) return;
    for (int p : state.leaving[step.leaf]) {
        const VisPortal& portal = state.portals[p];
        bool looped = false;
        // A straight line cannot return to a convex leaf that it has left. The check also keeps
        // the recursion finite.
        for (const FlowStep* s = &step; s && !looped; s = s->previous) looped = s->leaf == portal.leaf;
        if (looped) continue;
        // Only what lies ahead of the starting portal can be seen through it; likewise, below,
        // only the part of the source behind the next portal can look through that one.
        Winding pass = ClipWinding(portal.winding, source_plane, true);
        if (pass.empty()) continue;
        Winding source = ClipWinding(step.source, portal.plane, false);
        if (source.empty()) continue;
        // With portals P1, P2 and P3 in a row, P2 is cut only by the two planes above; P3 is the
        // first to be cut by separators, those between P1 and P2.
        if (!step.pass.empty()) {
            pass = ClipToSeparators(source, step.pass, pass, false);
            if (pass.empty()) continue;
            pass = ClipToSeparators(step.pass, source, pass, true);
            if (pass.empty()) continue;
        }
        const FlowStep next{&step, portal.leaf, portal.plane, std::move(source), std::move(pass)};
        Flow(state, next, source_plane, seen);
    }
}

// `leaf_numbers` is indexed by tree node; nodes numbered 0 or less take no part in visibility.
VisState CollectPortals(const Tree& tree, const Portals& portals, const std::vector<int>& leaf_numbers, int visleafs) {
    VisState state;
    state.visleafs = visleafs;
    state.leaving.resize(visleafs + 1);
    state.sky.assign(visleafs + 1, false);
    for (size_t node = 0; node < leaf_numbers.size(); ++node) {
        const int leaf = leaf_numbers[node];
        if (leaf > 0) state.sky[leaf] = tree.nodes[node].contents == Contents::sky;
    }
    for (const Portal& portal : portals.list) {
        if (portal.winding.empty() || portal.nodes[0] == portals.outside || portal.nodes[1] == portals.outside) {
            continue;
        }
        const int back = leaf_numbers[portal.nodes[0]], front = leaf_numbers[portal.nodes[1]];
        if (back <= 0 || front <= 0) continue;
        // The size before the push is the index of the portal about to be added. The first pair
        // gets 0, leading from back to front, and 1, turned round for the way back.
        state.leaving[back].push_back(static_cast<int>(state.portals.size()));
        state.portals.push_back({portal.plane, portal.winding, front});
        state.leaving[front].push_back(static_cast<int>(state.portals.size()));
        state.portals.push_back({Flipped(portal.plane), Reversed(portal.winding), back});
    }
    return state;
}

Vec3 BoundsCentre(const Bounds& b) {
    return (b.mins + b.maxs) * 0.5;
}

// Any name that begins with "sky", in upper or lower case, counts. The casts are needed because
// tolower is undefined for negative char values.
bool HasSkyFace(const BspData& bsp, const BspLeaf& leaf) {
    for (int i = 0; i < leaf.nummarks; ++i) {
        const BspFace& face = bsp.faces[bsp.marksurfaces[leaf.firstmark + i]];
        const std::string& name = bsp.textures[bsp.texinfo[face.texinfo].texture].name;
        if (name.size() >= 3 && std::tolower(static_cast<unsigned char>(name[0])) == 's' &&
            std::tolower(static_cast<unsigned char>(name[1])) == 'k' &&
            std::tolower(static_cast<unsigned char>(name[2])) == 'y') {
            return true;
        }
    }
    return false;
}

// Loudest near the water or sky and silent from 1024 units away.
void SetAmbientLevels(BspData& bsp, const std::vector<std::vector<bool>>& rows, int visleafs) {
    std::vector<bool> water(visleafs + 1), sky(visleafs + 1);
    for (int leaf = 1; leaf <= visleafs; ++leaf) {
        const int32_t contents = bsp.leaves[leaf].contents;
        water[leaf] =
            contents == static_cast<int32_t>(Contents::water) || contents == static_cast<int32_t>(Contents::slime);
        sky[leaf] = contents == static_cast<int32_t>(Contents::sky) || HasSkyFace(bsp, bsp.leaves[leaf]);
    }
    for (int leaf = 1; leaf <= visleafs; ++leaf) {
        double levels[2] = {0, 0};
        for (int other = 1; other <= visleafs; ++other) {
            if (!rows[leaf][other] || (!water[other] && !sky[other])) continue;
            const double d = Length(BoundsCentre(bsp.leaves[leaf].bounds) - BoundsCentre(bsp.leaves[other].bounds));
            // Distance runs between the centres of the two bounds: at 256 units the level is 255 x
            // 0.75 = 191.25, stored as 191, and a water leaf gives itself 255. The loudest leaf
            // counts, not the sum.
            const double level = std::max(0.0, 255 * (1 - d / 1024));
            if (water[other]) levels[0] = std::max(levels[0], level);
            if (sky[other]) levels[1] = std::max(levels[1], level);
        }
        for (int i = 0; i < 2; ++i) bsp.leaves[leaf].ambient[i] = static_cast<uint8_t>(std::lround(levels[i]));
    }
}

}  // namespace

// Each zero byte is followed by the length of its run, at most 255, and other bytes are copied. So
// 5 0 0 0 7 becomes 5 0 3 7, and 300 zeros become 0 255 0 45.
Bytes CompressRow(const Bytes& row) {
    Bytes out;
    for (size_t i = 0; i < row.size(); ++i) {
        out.push_back(row[i]);
        if (row[i] != 0) continue;
        size_t run = 1;
        while (i + run < row.size() && row[i + run] == 0 && run < 255) ++run;
        out.push_back(static_cast<uint8_t>(run));
        i += run - 1;
    }
    return out;
}

void ComputeVisibility(BspData& bsp, const Tree& tree, const Portals& portals, const std::vector<int>& leaf_numbers,
                       int visleafs) {
    const VisState state = CollectPortals(tree, portals, leaf_numbers, visleafs);
    std::vector<std::vector<bool>> rows(visleafs + 1, std::vector<bool>(visleafs + 1));
    for (int leaf = 1; leaf <= visleafs; ++leaf) {
        // Flow never comes back to the starting leaf, so it is marked here.
        rows[leaf][leaf] = true;
        for (int p : state.leaving[leaf]) {
            const VisPortal& portal = state.portals[p];
            // Flow is not called on this step; it heads the chain so that the loop check knows the
            // starting leaf.
            const FlowStep first{nullptr, leaf, portal.plane, portal.winding, {}};
            // The first leaf beyond the portal is always in sight.
            std::vector<bool> seen(visleafs + 1);
            const FlowStep into{&first, portal.leaf, portal.plane, portal.winding, {}};
            Flow(state, into, portal.plane, seen);
            for (int other = 1; other <= visleafs; ++other) rows[leaf][other] = rows[leaf][other] || seen[other];
        }
    }
    // Leaves with the same row share its bytes; keyed by the bytes as text.
    std::map<std::string, int32_t> shared;
    const size_t row_bytes = (visleafs + 7) / 8;
    for (int leaf = 1; leaf <= visleafs; ++leaf) {
        Bytes row(row_bytes);
        for (int other = 1; other <= visleafs; ++other) {
            // Leaf 1 is bit 0 of the first byte and leaf 10 is bit 1 of the second, so ten leaves
            // take two bytes.
            if (rows[leaf][other]) row[(other - 1) / 8] |= static_cast<uint8_t>(1 << ((other - 1) % 8));
        }
        Bytes compressed = CompressRow(row);
        // The offset offered is the current end of bsp.visibility, where a new row will start; a
        // repeated row keeps the offset of its first copy.
        const auto [it, added] = shared.try_emplace(std::string(compressed.begin(), compressed.end()),
                                                    static_cast<int32_t>(bsp.visibility.size()));
        if (added) bsp.visibility.insert(bsp.visibility.end(), compressed.begin(), compressed.end());
        bsp.leaves[leaf].visofs = it->second;
    }
    SetAmbientLevels(bsp, rows, visleafs);
}

}  // namespace kit
