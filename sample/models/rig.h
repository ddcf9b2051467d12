// Models built from boxes: each box hangs on a limb that turns about a pivot, each pose turns the limbs and the
// whole body, and each box takes one 8 x 8 patch of the skin, shaded from its top to its bottom.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "kit/alias_model.h"

using RigVec = std::array<float, 3>;

constexpr int kRigSkinWidth = 64, kRigSkinHeight = 32;  // 8 x 4 patches

// The rows of a patch run from level `top` to level `bottom` of a ramp; with `ramp` negative, the whole patch is
// the index `top`. Patch 0 should be index 0, so that the loader does not flood-fill the skin.
struct RigPatch {
    int ramp;
    int top, bottom;
};
using RigSkin = std::vector<RigPatch>;

struct RigBox {
    RigVec centre, half;
    int patch;
    int limb;  // 0 moves only with the body
};

// Limb angles turn about the y axis (positive swings what hangs below the pivot forward); the body then turns
// about the feet (positive leans it back) and is lifted.
struct RigPose {
    std::string name;
    std::vector<float> limb_angles;  // degrees, one per limb
    float body_angle = 0;
    float lift = 0;
};

struct Rig {
    std::vector<RigBox> boxes;
    std::vector<RigVec> pivots;  // one per limb
    RigVec feet{0, 0, 0};
};

kit::AliasSkin Rig_Skin(const RigSkin& patches);
// Several images shown in turn, each for `interval` seconds.
kit::AliasSkin Rig_SkinGroup(const std::vector<RigSkin>& images, float interval);

// One single frame per pose; the scale fits every pose.
kit::AliasModel Rig_BuildModel(const Rig& rig, std::span<const RigPose> poses, std::vector<kit::AliasSkin> skins,
                               RigVec eye);
