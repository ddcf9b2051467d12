#include "models/models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "art/palette.h"
#include "kit/alias_model.h"

namespace {

using Vec = std::array<float, 3>;

constexpr int kSkinWidth = 64, kSkinHeight = 32;

// A patch of the skin: an 8 x 8 cell whose rows run from `top` to `bottom` of one ramp (or one index when
// `ramp` is negative, given in `top`).
struct Patch {
    int ramp;
    int top, bottom;
};

// A box of the mesh: its centre and half sizes at rest, its skin patch, and the limb that moves it.
struct Box {
    Vec centre, half;
    int patch;
    int limb;
};

// How each limb is turned in one frame: an angle about the y axis around its pivot (positive swings what hangs
// below the pivot forward), then the whole body about the feet (positive leans it back).
struct Pose {
    std::string name;
    std::vector<float> limb_angles;  // degrees, per limb
    float body_angle = 0;            // degrees, about the feet
    float lift = 0;                  // units added to z after turning
};

Vec Rotate(Vec p, Vec pivot, float degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double x = p[0] - pivot[0], z = p[2] - pivot[2];
    return {static_cast<float>(pivot[0] + x * std::cos(a) - z * std::sin(a)), p[1],
            static_cast<float>(pivot[2] + x * std::sin(a) + z * std::cos(a))};
}

Vec Corner(const Box& b, int k) {
    return {b.centre[0] + (k & 1 ? b.half[0] : -b.half[0]), b.centre[1] + (k & 2 ? b.half[1] : -b.half[1]),
            b.centre[2] + (k & 4 ? b.half[2] : -b.half[2])};
}

struct Rig {
    std::vector<Box> boxes;
    std::vector<Vec> pivots;  // per limb; limb 0 is the body, which does not turn on its own
    std::vector<Patch> patches;
    Vec feet{0, 0, 0};
};

kit::Picture Skin(const std::vector<Patch>& patches) {
    kit::Picture skin(kSkinWidth, kSkinHeight, 0);
    for (size_t p = 0; p < patches.size(); ++p) {
        const int x0 = static_cast<int>(p % 8) * 8, y0 = static_cast<int>(p / 8) * 8;
        for (int y = 0; y < 8; ++y) {
            const int level = patches[p].top + (patches[p].bottom - patches[p].top) * y / 7;
            const uint8_t index = patches[p].ramp < 0 ? static_cast<uint8_t>(patches[p].top)
                                                      : Art_Shade(static_cast<ArtRamp>(patches[p].ramp), level);
            for (int x = 0; x < 8; ++x) skin.At(x0 + x, y0 + y) = index;
        }
    }
    return skin;
}

// The two triangles of each side of each box, clockwise seen from outside.
void AddTopology(kit::AliasModel& model, const Rig& rig) {
    static constexpr int kSides[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (size_t b = 0; b < rig.boxes.size(); ++b) {
        const Box& box = rig.boxes[b];
        const int x0 = box.patch % 8 * 8, y0 = box.patch / 8 * 8;
        for (int k = 0; k < 8; ++k) model.texcoords.push_back({0, x0 + 3 + (k & 1), y0 + (k & 4 ? 1 : 6)});
        for (const auto& side : kSides) {
            const int base = static_cast<int>(b) * 8;
            std::array<int, 4> q{side[0], side[1], side[2], side[3]};
            const Vec a = Corner(box, q[0]), c1 = Corner(box, q[1]), c2 = Corner(box, q[2]);
            const Vec u{c1[0] - a[0], c1[1] - a[1], c1[2] - a[2]}, v{c2[0] - a[0], c2[1] - a[1], c2[2] - a[2]};
            const Vec n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            Vec mid{};
            for (int k : q)
                for (int axis = 0; axis < 3; ++axis) mid[axis] += Corner(box, k)[axis] / 4;
            const float outward =
                n[0] * (mid[0] - box.centre[0]) + n[1] * (mid[1] - box.centre[1]) + n[2] * (mid[2] - box.centre[2]);
            if (outward > 0) std::reverse(q.begin(), q.end());
            model.triangles.push_back({1, {base + q[0], base + q[1], base + q[2]}});
            model.triangles.push_back({1, {base + q[0], base + q[2], base + q[3]}});
        }
    }
}

// Every corner of every box in one pose, with the direction from its box's centre as the normal.
std::vector<std::pair<Vec, Vec>> PosedCorners(const Rig& rig, const Pose& pose) {
    std::vector<std::pair<Vec, Vec>> corners;
    for (const Box& box : rig.boxes) {
        auto place = [&](Vec p) {
            if (box.limb > 0) p = Rotate(p, rig.pivots[box.limb], pose.limb_angles[box.limb]);
            p = Rotate(p, rig.feet, pose.body_angle);
            p[2] += pose.lift;
            return p;
        };
        const Vec centre = place(box.centre);
        for (int k = 0; k < 8; ++k) {
            const Vec p = place(Corner(box, k));
            corners.push_back({p, {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]}});
        }
    }
    return corners;
}

kit::AliasModel BuildModel(const Rig& rig, const std::vector<Pose>& poses, Vec eye) {
    kit::AliasModel model;
    model.skin_width = kSkinWidth;
    model.skin_height = kSkinHeight;
    model.skins = {{.images = {Skin(rig.patches).pixels}}};
    model.eye = eye;
    AddTopology(model, rig);

    Vec mins{1e9f, 1e9f, 1e9f}, maxs{-1e9f, -1e9f, -1e9f};
    std::vector<std::vector<std::pair<Vec, Vec>>> posed;
    for (const Pose& pose : poses) {
        posed.push_back(PosedCorners(rig, pose));
        for (const auto& [p, n] : posed.back())
            for (int axis = 0; axis < 3; ++axis) {
                mins[axis] = std::min(mins[axis], p[axis]);
                maxs[axis] = std::max(maxs[axis], p[axis]);
            }
    }
    kit::FitAliasScale(model, mins, maxs);
    float radius = 0;
    for (int axis = 0; axis < 3; ++axis) radius = std::max({radius, std::abs(mins[axis]), std::abs(maxs[axis])});
    model.radius = radius;
    for (size_t f = 0; f < poses.size(); ++f) {
        kit::AliasPose pose{poses[f].name, {}};
        for (const auto& [p, n] : posed[f]) pose.vertices.push_back(kit::PackAliasVertex(model, p, n));
        model.frames.push_back({.poses = {pose}});
    }
    return model;
}

enum PlayerLimb { BODY, LEFT_LEG, RIGHT_LEG, LEFT_ARM, RIGHT_ARM, LIMBS };

Rig PlayerRig() {
    Rig rig;
    rig.patches = {
        {-1, 0, 0},            // the top-left pixel is 0, so the skin is not flood-filled
        {RAMP_SLATE, 11, 6},   // helmet
        {RAMP_SAND, 10, 8},    // face
        {RAMP_TEAL, 13, 8},    // shirt: indices 16-31, recoloured by the player's top colour
        {RAMP_FIRE, 11, 6},    // pants: indices 96-111, the bottom colour
        {RAMP_SLATE, 5, 2},    // boots
        {RAMP_TEAL, 12, 9},    // crest
        {RAMP_GREY, 10, 5},    // gun metal
        {RAMP_BRONZE, 11, 6},  // belt and trim
    };
    rig.pivots = {{0, 0, 0}, {0, 5, -2}, {0, -5, -2}, {0, 11, 17}, {0, -11, 17}};
    rig.feet = {0, 0, -24};
    rig.boxes = {
        {{0, 5, -12}, {3, 3, 10}, 4, LEFT_LEG},
        {{0, -5, -12}, {3, 3, 10}, 4, RIGHT_LEG},
        {{1, 5, -22.5f}, {4, 3.5f, 1.5f}, 5, LEFT_LEG},
        {{1, -5, -22.5f}, {4, 3.5f, 1.5f}, 5, RIGHT_LEG},
        {{0, 0, 8}, {4, 8, 10}, 3, BODY},
        {{0, 0, -1}, {4.5f, 8.5f, 1.5f}, 8, BODY},
        {{0, 11, 9}, {3, 3, 8}, 3, LEFT_ARM},
        {{0, -11, 9}, {3, 3, 8}, 3, RIGHT_ARM},
        {{0, 11, 0}, {2.5f, 2.5f, 2}, 2, LEFT_ARM},
        {{0, -11, 0}, {2.5f, 2.5f, 2}, 2, RIGHT_ARM},
        {{0, -11, -4}, {1.5f, 1.5f, 6}, 7, RIGHT_ARM},  // the gun, along the arm
        {{0, 0, 24}, {5, 5, 6}, 1, BODY},
        {{4.5f, 0, 23}, {1, 3.5f, 2.5f}, 2, BODY},
        {{0, 0, 30.5f}, {4, 1, 1}, 6, BODY},
    };
    return rig;
}

std::vector<Pose> PlayerPoses() {
    std::vector<Pose> poses;
    auto pose = [&](std::string name, float legs, float left_arm, float right_arm, float body = 0, float lift = 0) {
        poses.push_back({std::move(name), {0, legs, -legs, left_arm, right_arm}, body, lift});
    };
    pose("stand1", 0, 5, 60);
    pose("stand2", 0, 8, 62);
    static constexpr float kStride[6] = {0, 22, 30, 0, -22, -30};
    for (int i = 0; i < 6; ++i) pose("run" + std::to_string(i + 1), kStride[i], -kStride[i], 70);
    pose("pain1", 5, -10, 40, 10);
    pose("pain2", 2, 0, 50, 5);
    static constexpr float kFall[5] = {15, 35, 60, 80, 90};
    for (int i = 0; i < 5; ++i) pose("death" + std::to_string(i + 1), 10.0f * i, 20.0f * i, 20.0f * i, kFall[i], i);
    pose("shot1", 0, 10, 90);
    pose("shot2", 0, 8, 80, 3);
    return poses;
}

// A beam segment: two offset glowing bars from x 0 to 30, so that turned segments look jagged.
kit::AliasModel BeamSegment(int core, int edge) {
    Rig rig;
    rig.patches = {{-1, 0, 0}, {-1, core, 0}, {-1, edge, 0}};
    rig.pivots = {{0, 0, 0}};
    rig.boxes = {
        {{7.5f, 1, 0}, {7.5f, 1, 1}, 1, BODY},
        {{22.5f, -1, 0}, {7.5f, 1, 1}, 1, BODY},
        {{15, 0, 0}, {15, 2, 0.5f}, 2, BODY},
    };
    return BuildModel(rig, {{"segment", {0}}}, {0, 0, 0});
}

}  // namespace

void Models_Add(SampleBuild& build) {
    Sample_AddFile(build, "progs/player.mdl", kit::AliasModelFile(BuildModel(PlayerRig(), PlayerPoses(), {0, 0, 22})));
    Sample_AddFile(build, "progs/bolt.mdl",
                   kit::AliasModelFile(BeamSegment(Art_Shade(RAMP_LIGHTS, 15), Art_Shade(RAMP_LIGHTS, 12))));
    Sample_AddFile(build, "progs/bolt2.mdl",
                   kit::AliasModelFile(BeamSegment(Art_Shade(RAMP_LIGHTS, 14), Art_Shade(RAMP_LIGHTS, 3))));
    Sample_AddFile(build, "progs/bolt3.mdl",
                   kit::AliasModelFile(BeamSegment(Art_Shade(RAMP_LAVA, 15), Art_Shade(RAMP_LAVA, 10))));
    Sample_AddFile(build, "progs/beam.mdl",
                   kit::AliasModelFile(BeamSegment(Art_Shade(RAMP_LIGHTS, 13), Art_Shade(RAMP_LIGHTS, 9))));
}
