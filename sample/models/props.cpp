// The small models: beam segments, the ember in flight, the pickups, the torch and the two view models.
#include "art/palette.h"
#include "models/model_set.h"
#include "models/rig.h"

namespace {

constexpr int kRocketTrail = 0x1;  // MF_ROCKET: a trail of fire and smoke
constexpr int kRotate = 0x8;       // MF_ROTATE: turns in place, as pickups do

RigPatch Index(int index) {
    return {-1, index, 0};
}

// A model with one frame and no limbs.
kit::AliasModel Still(std::vector<RigBox> boxes, std::vector<kit::AliasSkin> skins, int flags = 0) {
    Rig rig;
    rig.pivots = {{0, 0, 0}};
    rig.boxes = std::move(boxes);
    const RigPose pose{"frame1", {0}};
    kit::AliasModel model = Rig_BuildModel(rig, std::span(&pose, 1), std::move(skins), {0, 0, 0});
    model.flags = flags;
    return model;
}

}  // namespace

// Two offset bars and a thin blade from x 0 to 30, so that segments turned by their roll look jagged.
kit::AliasModel Models_BeamSegment(int core, int edge) {
    return Still(
        {{{7.5f, 1, 0}, {7.5f, 1, 1}, 1, 0}, {{22.5f, -1, 0}, {7.5f, 1, 1}, 1, 0}, {{15, 0, 0}, {15, 2, 0.5f}, 2, 0}},
        {Rig_Skin({Index(0), Index(core), Index(edge)})});
}

kit::AliasModel Models_Ember() {
    return Still({{{0, 0, 0}, {4, 2, 2}, 1, 0}, {{0, 0, 0}, {2, 3, 3}, 2, 0}},
                 {Rig_Skin({Index(0), {RAMP_LAVA, 15, 10}, {RAMP_LAVA, 12, 6}})}, kRocketTrail);
}

// One case for every pickup, told apart by its skin: 0 health, 1 armour, 2 ammunition, 3 pulse rifle,
// 4 ember launcher.
kit::AliasModel Models_Pickup() {
    const RigPatch black = Index(0);
    auto skin = [&](RigPatch body, RigPatch band, RigPatch emblem, RigPatch glow) {
        return Rig_Skin({black, body, band, emblem, glow});
    };
    return Still(
        {
            {{0, 0, 7}, {12, 12, 7}, 1, 0},
            {{0, 0, 7}, {12.5f, 12.5f, 2}, 2, 0},
            {{0, 0, 16}, {6, 6, 2}, 3, 0},
            {{0, 0, 18.5f}, {3, 3, 0.5f}, 4, 0},
        },
        {
            skin({RAMP_GREY, 13, 9}, {RAMP_PINE, 9, 6}, {RAMP_PINE, 11, 8}, Index(Art_Shade(RAMP_LIGHTS, 9))),
            skin({RAMP_BRONZE, 11, 6}, {RAMP_GOLD, 12, 8}, {RAMP_GOLD, 13, 10}, Index(Art_Shade(RAMP_LIGHTS, 10))),
            skin({RAMP_SLATE, 8, 4}, {RAMP_RUST, 10, 6}, {RAMP_BLOOD, 10, 7}, Index(Art_Shade(RAMP_LIGHTS, 5))),
            skin({RAMP_SLATE, 9, 5}, {RAMP_BLUE, 9, 6}, {RAMP_SLATE, 12, 9}, Index(Art_Shade(RAMP_LIGHTS, 12))),
            skin({RAMP_SLATE, 7, 3}, {RAMP_RUST, 9, 5}, {RAMP_BRONZE, 10, 7}, Index(Art_Shade(RAMP_LAVA, 12))),
        },
        kRotate);
}

// A bronze stand with a bowl of fire; the flame flickers through a group of three skins.
kit::AliasModel Models_Torch() {
    const std::vector<RigBox> boxes = {
        {{0, 0, -8}, {1.5f, 1.5f, 16}, 1, 0},
        {{0, 0, 9}, {4, 4, 2}, 1, 0},
        {{0, 0, 15}, {2.5f, 2.5f, 4}, 2, 0},
        {{0, 0, 19}, {1.2f, 1.2f, 3}, 3, 0},
    };
    std::vector<RigSkin> flicker;
    for (int step = 0; step < 3; ++step)
        flicker.push_back(
            {Index(0), {RAMP_BRONZE, 10, 4}, {RAMP_LAVA, 10 + step, 5 + step}, {RAMP_LAVA, 15 - step, 12 - step}});
    return Still(boxes, {Rig_SkinGroup(flicker, 0.1f)});
}

// View models sit in front of the eye, to the lower right.
kit::AliasModel Models_PulseRifleView() {
    std::vector<RigBox> boxes = {
        {{18, -7, -9}, {12, 1.6f, 1.8f}, 1, 0},
        {{33, -7, -8.5f}, {3.5f, 0.8f, 0.8f}, 2, 0},
        {{9, -7, -13}, {2, 1.2f, 4}, 1, 0},
    };
    for (int k = 0; k < 3; ++k) boxes.push_back({{14.0f + 6 * k, -7, -6.9f}, {1.5f, 1.2f, 0.5f}, 3, 0});
    return Still(boxes,
                 {Rig_Skin({Index(0), {RAMP_SLATE, 10, 4}, {RAMP_GREY, 12, 8}, Index(Art_Shade(RAMP_LIGHTS, 12))})});
}

kit::AliasModel Models_EmberLauncherView() {
    return Still(
        {
            {{20, -8, -10}, {12, 3, 3}, 1, 0},
            {{32.5f, -8, -10}, {0.5f, 2.5f, 2.5f}, 3, 0},
            {{10, -8, -15}, {2, 1.5f, 4}, 2, 0},
            {{16, -8, -6.5f}, {3, 0.8f, 0.8f}, 2, 0},
        },
        {Rig_Skin({Index(0), {RAMP_RUST, 8, 3}, {RAMP_SLATE, 9, 5}, {RAMP_LAVA, 13, 10}})});
}
