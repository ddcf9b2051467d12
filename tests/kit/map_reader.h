// A small reader of map files for the kit's tests, written apart from the builder so that the two cannot share a
// misreading: the header, every lump decoded by the rules of its variant, and walks of the trees with a point.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/bytes.h"

namespace maptest {

using V3 = std::array<double, 3>;

struct RPlane {
    V3 normal;
    double dist;
    int32_t type;
};
struct RNode {
    int32_t plane;
    std::array<int32_t, 2> children;  // node number, or -1 - leaf
    V3 mins, maxs;
    uint32_t firstface, numfaces;
};
struct RLeaf {
    int32_t contents, visofs;
    V3 mins, maxs;
    uint32_t firstmark, nummarks;
    std::array<uint8_t, 4> ambient;
};
struct RClipnode {
    int32_t plane;
    std::array<int32_t, 2> children;  // clipnode number, or contents
};
struct RFace {
    int32_t plane, side, firstedge, numedges, texinfo;
    std::array<uint8_t, 4> styles;
    int32_t lightofs;
};
struct RTexinfo {
    std::array<std::array<float, 4>, 2> vecs;
    int32_t texture, flags;
};
struct RModel {
    V3 mins, maxs;
    std::array<int32_t, 4> headnode;
    int32_t visleafs, firstface, numfaces;
};
struct RTexture {
    std::string name;
    uint32_t width, height;
};

struct RMap {
    int format = 0;  // 0: 29 and " 46K"; 1: "2PSB"; 2: "BSP2"
    bool k46 = false;
    std::array<std::array<int32_t, 2>, 15> lumps{};
    std::string entities;
    std::vector<RPlane> planes;
    std::vector<RTexture> textures;
    std::vector<V3> vertices;
    kit::Bytes visibility, lighting;
    std::vector<RNode> nodes;
    std::vector<RTexinfo> texinfo;
    std::vector<RFace> faces;
    std::vector<RClipnode> clipnodes;
    std::vector<RLeaf> leaves;
    std::vector<uint32_t> marksurfaces;
    std::vector<std::array<uint32_t, 2>> edges;
    std::vector<int32_t> surfedges;
    std::vector<RModel> models;
};

// Throws std::runtime_error on anything malformed.
RMap ReadMap(const kit::Bytes& file);

// The leaf of the model's drawing tree that holds the point; a point on a plane goes to the back.
int LeafAt(const RMap& map, int model, V3 point);
// The contents of clipping hull 1 or 2 at the point (a point on a plane goes to the front).
int HullContents(const RMap& map, int model, int hull, V3 point);
// Which leaves (1 .. visleafs of the world) the leaf sees; index 0 unused.
std::vector<bool> VisibleLeaves(const RMap& map, int leaf);
// The face's points in the order its edges give.
std::vector<V3> FacePoints(const RMap& map, const RFace& face);
// Texture-space origin and size in texels, rounded to 16 as the engine rounds them.
void FaceExtents(const RMap& map, const RFace& face, int mins[2], int extents[2]);

}  // namespace maptest
