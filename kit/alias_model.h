// Alias models ("UXPO", version 6): vertex-morph models with skins, skin-space coordinates, triangles and frames.
//
// The writer stores what it is given, counts included, so that tests can make models that a loader must refuse;
// only the frame boxes are worked out from the vertices.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kit/bytes.h"

namespace kit {

struct AliasSkin {
    // One image is a single skin; a group has several (or `group` set), each skin width x skin height indices.
    std::vector<std::vector<uint8_t>> images;
    std::vector<float> intervals;  // a group's, one per image
    bool group = false;
};

struct AliasTexCoord {
    int onseam = 0;
    int s = 0, t = 0;  // texels
};

struct AliasTriangle {
    int facesfront = 1;
    std::array<int, 3> vertices{};  // clockwise seen from outside
};

// A packed vertex: each axis is byte * scale + scale origin; `normal` indexes the table of alias_normals.h.
struct AliasVertex {
    uint8_t x = 0, y = 0, z = 0, normal = 0;
};

struct AliasPose {
    std::string name;  // at most 16 characters
    std::vector<AliasVertex> vertices;
};

struct AliasFrame {
    std::vector<AliasPose> poses;  // one for a single frame; a group when several (or `group` set)
    std::vector<float> intervals;  // a group's, one per pose
    bool group = false;
};

struct AliasModel {
    int version = 6;
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 3> scale_origin{0, 0, 0};
    float radius = 0;
    std::array<float, 3> eye{0, 0, 0};
    int skin_width = 8, skin_height = 8;
    std::vector<AliasSkin> skins;
    std::vector<AliasTexCoord> texcoords;  // one per vertex; their number is the vertex count
    std::vector<AliasTriangle> triangles;
    std::vector<AliasFrame> frames;
    int sync_type = 0;  // 0 in step, 1 random phase, 2 restart at each frame change
    int flags = 0;
    float size = 0;
};

Bytes AliasModelFile(const AliasModel& model);

// The packed form of a point and its normal for `model`'s scale and origin; positions outside the box clamp.
AliasVertex PackAliasVertex(const AliasModel& model, std::array<float, 3> position, std::array<float, 3> normal);

// Sets scale and origin so that the box mins..maxs spans the full 0-255 range of the packed bytes.
void FitAliasScale(AliasModel& model, std::array<float, 3> mins, std::array<float, 3> maxs);

}  // namespace kit
