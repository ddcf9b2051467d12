// The player: a helmeted figure in the shirt and pants indices, which the engine recolours per player.
#include <string>

#include "art/palette.h"
#include "models/model_set.h"
#include "models/rig.h"

namespace {

// The pivots in PlayerRig and the angles in each pose are listed in this order, so a new limb
// needs an entry in both.
enum PlayerLimb { BODY, LEFT_LEG, RIGHT_LEG, LEFT_ARM, RIGHT_ARM };

// The values number the entries of kPlayerSkin, so a new patch needs its entry at the same place
// there.
enum PlayerPatch { BLACK, HELMET, FACE, SHIRT, PANTS, BOOTS, CREST, GUN, TRIM };

// A ramp of -1 stands for one fixed index, here 0. The crest shares the shirt's ramp, so it is
// recoloured along with it.
const RigSkin kPlayerSkin = {
    {-1, 0, 0},         {RAMP_SLATE, 11, 6},
    {RAMP_SAND, 10, 8}, {RAMP_TEAL, 13, 8},  // indices 16-31, recoloured by the player's top colour
    {RAMP_FIRE, 11, 6},                      // indices 96-111, the bottom colour
    {RAMP_SLATE, 5, 2}, {RAMP_TEAL, 12, 9},
    {RAMP_GREY, 10, 5}, {RAMP_BRONZE, 11, 6},
};

// A box is a centre, half sizes, a patch and a limb. The boots, centred at -22.5 with half height
// 1.5, end at -24, the height given in feet.
Rig PlayerRig() {
    Rig rig;
    rig.pivots = {{0, 0, 0}, {0, 5, -2}, {0, -5, -2}, {0, 11, 17}, {0, -11, 17}};
    rig.feet = {0, 0, -24};
    rig.boxes = {
        {{0, 5, -12}, {3, 3, 10}, PANTS, LEFT_LEG},
        {{0, -5, -12}, {3, 3, 10}, PANTS, RIGHT_LEG},
        {{1, 5, -22.5f}, {4, 3.5f, 1.5f}, BOOTS, LEFT_LEG},
        {{1, -5, -22.5f}, {4, 3.5f, 1.5f}, BOOTS, RIGHT_LEG},
        {{0, 0, 8}, {4, 8, 10}, SHIRT, BODY},
        {{0, 0, -1}, {4.5f, 8.5f, 1.5f}, TRIM, BODY},
        {{0, 11, 9}, {3, 3, 8}, SHIRT, LEFT_ARM},
        {{0, -11, 9}, {3, 3, 8}, SHIRT, RIGHT_ARM},
        {{0, 11, 0}, {2.5f, 2.5f, 2}, FACE, LEFT_ARM},
        {{0, -11, 0}, {2.5f, 2.5f, 2}, FACE, RIGHT_ARM},
        {{0, -11, -4}, {1.5f, 1.5f, 6}, GUN, RIGHT_ARM},  // the weapon, along the forearm
        {{0, 0, 24}, {5, 5, 6}, HELMET, BODY},
        {{4.5f, 0, 23}, {1, 3.5f, 2.5f}, FACE, BODY},
        {{0, 0, 30.5f}, {4, 1, 1}, CREST, BODY},
    };
    return rig;
}

// Frames follow the order of these calls, so a pose put in the middle would shift the number of
// those after it.
std::vector<RigPose> PlayerPoses() {
    std::vector<RigPose> poses;
    auto pose = [&](std::string name, float legs, float left_arm, float right_arm, float body = 0, float lift = 0) {
        poses.push_back({std::move(name), {0, legs, -legs, left_arm, right_arm}, body, lift});
    };
    pose("stand1", 0, 5, 60);
    pose("stand2", 0, 8, 62);
    static constexpr float kStride[6] = {0, 22, 30, 0, -22, -30};
    // The left arm swings against the left leg while the weapon arm stays at 70: run2 has legs at
    // 22 and -22 and the left arm at -22.
    for (int i = 0; i < 6; ++i) pose("run" + std::to_string(i + 1), kStride[i], -kStride[i], 70);
    pose("pain1", 5, -10, 40, 10);
    pose("pain2", 2, 0, 50, 5);
    static constexpr float kFall[5] = {15, 35, 60, 80, 90};
    // For example death3, with i at 2, has legs at 20 and -20, both arms at 40, the body at 60 and
    // a lift of 2.
    for (int i = 0; i < 5; ++i) pose("death" + std::to_string(i + 1), 10.0f * i, 20.0f * i, 20.0f * i, kFall[i], i);
    pose("shot1", 0, 10, 90);
    pose("shot2", 0, 8, 80, 3);
    return poses;
}

}  // namespace

kit::AliasModel Models_Player() {
    return Rig_BuildModel(PlayerRig(), PlayerPoses(), {Rig_Skin(kPlayerSkin)}, {0, 0, 22});
}
