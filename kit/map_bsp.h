// A compiled map before it is written: every lump as plain records of full width, whatever the variant. The
// lump writer narrows them; the light and visibility passes fill in their parts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/bytes.h"
#include "kit/map_geometry.h"

namespace kit {

// The map's planes, each stored once with its normal's largest component positive (exactly +1 for the axial
// types 0-2). Lookups give a number and whether the caller's plane faces the other way.
struct PlaneSet {
    struct Entry {
        Plane plane;
        int type = 0;
    };
    std::vector<Entry> planes;

    // Number of the stored plane; `flipped` tells whether `plane` faces against it.
    int Find(const Plane& plane, bool& flipped);
    // The stored plane, facing as the caller's did.
    Plane Oriented(int number, bool flipped) const;
};

struct BspNode {
    int32_t plane = 0;
    // A node number, or -1 - leaf number.
    std::array<int32_t, 2> children{};
    Bounds bounds;
    int32_t firstface = 0, numfaces = 0;
};

struct BspLeaf {
    int32_t contents = -1;
    int32_t visofs = -1;
    Bounds bounds;
    int32_t firstmark = 0, nummarks = 0;
    std::array<uint8_t, 4> ambient{};
};

struct BspClipnode {
    int32_t plane = 0;
    // A clipnode number, or a contents value.
    std::array<int32_t, 2> children{};
};

struct BspTexinfo {
    std::array<std::array<float, 4>, 2> vecs{};
    int32_t texture = 0;
    int32_t flags = 0;
};

constexpr int32_t kTexinfoSpecial = 1;

struct BspFace {
    int32_t plane = 0;
    int32_t side = 0;
    int32_t firstedge = 0, numedges = 0;
    int32_t texinfo = 0;
    std::array<uint8_t, 4> styles{255, 255, 255, 255};
    // Counted in samples (the writer turns it into bytes); -1 for none.
    int32_t lightofs = -1;
};

struct BspModel {
    Bounds bounds;
    // Where the model's own origin stands in the world (not written: the entity carries it).
    Vec3 placed;
    std::array<int32_t, 4> headnode{};
    int32_t visleafs = 0;
    int32_t firstface = 0, numfaces = 0;
};

// A texture's four levels, each a quarter of the one before.
struct BspTexture {
    std::string name;
    int width = 0, height = 0;
    Bytes pixels;
};

struct RgbSample {
    uint8_t r = 0, g = 0, b = 0;
};

struct BspData {
    std::string entities;
    PlaneSet planes;
    std::vector<BspTexture> textures;
    std::vector<std::array<float, 3>> vertices;
    Bytes visibility;
    std::vector<BspNode> nodes;
    std::vector<BspTexinfo> texinfo;
    std::vector<BspFace> faces;
    std::vector<RgbSample> light;
    std::vector<BspClipnode> clipnodes;
    std::vector<BspLeaf> leaves;
    std::vector<int32_t> marksurfaces;
    std::vector<std::array<uint32_t, 2>> edges;
    std::vector<int32_t> surfedges;
    std::vector<BspModel> models;
};

// The face's points in its own winding order.
Winding FacePoints(const BspData& bsp, const BspFace& face);

// The leaf of the node tree from `node` that holds the point (a point on a plane goes to the back).
int PointLeaf(const BspData& bsp, int node, Vec3 point);

}  // namespace kit
