// The warden: the deep's guardian, a tall figure of dark stone with a glowing blade arm and a shield.
// Frames: 0 standing, 1-4 walking, 5-7 striking, 8-11 falling.
#include <string>

#include "art/palette.h"
#include "models/model_set.h"
#include "models/rig.h"

namespace {

// These values index both the pivots and a pose's limb angles, so the three orders must agree.
// BODY has to stay 0, the limb that gets no turn of its own.
enum WardenLimb { BODY, LEFT_LEG, RIGHT_LEG, LEFT_ARM, RIGHT_ARM };

// Each value is a position in kWardenSkin below; the two lists must change together.
enum WardenPatch { BLACK, STONE, DARK_STONE, PLATE, EYES, BLADE, SHIELD, RUNE };

const RigSkin kWardenSkin = {
    {-1, 0, 0},
    {RAMP_VIOLET, 7, 3},
    {RAMP_SLATE, 6, 2},
    {RAMP_BRONZE, 10, 5},
    {-1, 248, 0},  // glowing eyes
    {RAMP_LIGHTS, 13, 10},
    {RAMP_SLATE, 9, 4},
    {RAMP_LAVA, 12, 9},
};

Rig WardenRig() {
    Rig rig;
    rig.pivots = {{0, 0, 0}, {0, 7, 0}, {0, -7, 0}, {0, 14, 26}, {0, -14, 26}};
    // The level of the soles: the foot boxes are centred at z -22 and reach 2 further down.
    rig.feet = {0, 0, -24};
    // The rune and the eyes are sunk partly into the box behind them and stand out by less than 1,
    // so no two faces lie in the same plane.
    rig.boxes = {
        {{0, 7, -11}, {4, 4, 11}, DARK_STONE, LEFT_LEG},
        {{0, -7, -11}, {4, 4, 11}, DARK_STONE, RIGHT_LEG},
        {{2, 7, -22}, {6, 5, 2}, PLATE, LEFT_LEG},
        {{2, -7, -22}, {6, 5, 2}, PLATE, RIGHT_LEG},
        {{0, 0, 14}, {6, 11, 14}, STONE, BODY},
        {{6.2f, 0, 16}, {0.5f, 3, 6}, RUNE, BODY},
        {{0, 0, 1}, {6.5f, 11.5f, 2}, PLATE, BODY},
        {{1, 0, 34}, {5, 5, 6}, DARK_STONE, BODY},
        {{6.2f, 2.5f, 35}, {0.6f, 1.2f, 0.8f}, EYES, BODY},
        {{6.2f, -2.5f, 35}, {0.6f, 1.2f, 0.8f}, EYES, BODY},
        {{0, 13, 27}, {5, 4, 3}, PLATE, LEFT_ARM},
        {{0, -13, 27}, {5, 4, 3}, PLATE, RIGHT_ARM},
        {{0, 14, 16}, {3.5f, 3.5f, 10}, STONE, LEFT_ARM},
        {{0, -14, 16}, {3.5f, 3.5f, 10}, STONE, RIGHT_ARM},
        {{4, 17, 12}, {1, 6, 9}, SHIELD, LEFT_ARM},
        {{0, -14, -4}, {2, 1, 11}, BLADE, RIGHT_ARM},
    };
    return rig;
}

std::vector<RigPose> WardenPoses() {
    std::vector<RigPose> poses;
    // One leg angle drives both legs in opposite directions; the leading 0 is the unused angle of
    // BODY.
    auto pose = [&](std::string name, float legs, float left_arm, float right_arm, float body = 0, float lift = 0) {
        poses.push_back({std::move(name), {0, legs, -legs, left_arm, right_arm}, body, lift});
    };
    pose("stand", 0, 20, 15);
    // Each arm swings against the leg on its own side: a stride of 20 puts the left leg at 20, the
    // left arm at 10 and the right arm at 25.
    static constexpr float kStride[4] = {20, 0, -20, 0};
    for (int i = 0; i < 4; ++i)
        pose("walk" + std::to_string(i + 1), kStride[i], 20 - kStride[i] / 2, 15 + kStride[i] / 2);
    pose("strike1", 0, 25, 150, 5);
    pose("strike2", 8, 25, 95, -5);
    pose("strike3", 12, 25, 35, -12);
    // The lift makes up for the body's thickness as it tips over. At 90 degrees the torso's back,
    // at x -6, would lie at z -30; the last lift of 6 brings it to -24, the level of the feet.
    static constexpr float kFall[4] = {20, 45, 70, 90};
    for (int i = 0; i < 4; ++i)
        pose("fall" + std::to_string(i + 1), 8.0f * i, 30.0f * i, 30.0f * i, kFall[i], 2.0f * i);
    return poses;
}

}  // namespace

kit::AliasModel Models_Warden() {
    return Rig_BuildModel(WardenRig(), WardenPoses(), {Rig_Skin(kWardenSkin)}, {0, 0, 34});
}
