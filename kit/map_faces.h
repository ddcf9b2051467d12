// Faces: wherever a leaf borders a leaf of lighter contents (solid against open space or liquid, liquid against
// open space), the shared portal becomes a face that looks into the lighter leaf, textured from the brush face it
// lies on. Liquid surfaces get a face on each side. Neighbouring pieces that the tree cut apart are joined again
// where they stay convex, and large faces are cut so that their lightmaps stay small.
#pragma once

#include <array>
#include <vector>

#include "kit/map_portals.h"

namespace kit {

struct FaceDraft {
    Winding points;  // clockwise seen from the side it faces
    int plane = 0;   // stored plane number
    int side = 0;    // 1 when it faces against its plane
    const BrushFace* face = nullptr;
    std::vector<int> leaves;  // the tree leaves it looks into
};

// The faces of each tree node, indexed by node number.
std::vector<std::vector<FaceDraft>> MakeFaces(const Tree& tree, const Portals& portals, const PlaneSet& planes);

// The texture axes of a face, each with its offset: s, t.
std::array<std::array<float, 4>, 2> TextureAxes(Vec3 normal, double offset_s, double offset_t);

// Cuts the face where its texture coordinates pass a multiple of `size` texels.
std::vector<Winding> SubdivideFace(const Winding& points, const std::array<std::array<float, 4>, 2>& axes, double size);

}  // namespace kit
