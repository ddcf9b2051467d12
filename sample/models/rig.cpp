/*
 * Turns a box rig into an alias model: the skin patches are painted into one image, the boxes
 * become triangles once, and each pose becomes a frame of moved corners. AddTopology and
 * PosedCorners share a numbering on which everything rests: corner k of box b is vertex 8 * b + k,
 * and Corner decides where k lies. Rig_BuildModel poses every corner first, fits one scale over
 * all of them, and only then packs the vertices.
 */
#include "models/rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/palette.h"

namespace {

// Turns about the y axis, so y passes through. At 90 degrees a point 10 below the pivot moves to
// 10 in front of it, along +x.
RigVec Rotate(RigVec p, RigVec pivot, float degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double x = p[0] - pivot[0], z = p[2] - pivot[2];
    return {static_cast<float>(pivot[0] + x * std::cos(a) - z * std::sin(a)), p[1],
            static_cast<float>(pivot[2] + x * std::sin(a) + z * std::cos(a))};
}

// The bits of k pick the side on each axis: 1 for x, 2 for y, 4 for z. Corner 5 is +x, -y, +z.
RigVec Corner(const RigBox& b, int k) {
    return {b.centre[0] + (k & 1 ? b.half[0] : -b.half[0]), b.centre[1] + (k & 2 ? b.half[1] : -b.half[1]),
            b.centre[2] + (k & 4 ? b.half[2] : -b.half[2])};
}

// Patches fill the image eight to a row, so patch 9 starts at (8, 8). The image has room for 32
// patches, and the caller must not pass more.
std::vector<uint8_t> SkinImage(const RigSkin& patches) {
    kit::Picture skin(kRigSkinWidth, kRigSkinHeight, 0);
    for (size_t p = 0; p < patches.size(); ++p) {
        const int x0 = static_cast<int>(p % 8) * 8, y0 = static_cast<int>(p / 8) * 8;
        for (int y = 0; y < 8; ++y) {
            // Dividing by 7 makes row 0 exactly `top` and row 7 exactly `bottom`. From 7 to 3 the
            // rows are 7, 7, 6, 6, 5, 5, 4, 3.
            const int level = patches[p].top + (patches[p].bottom - patches[p].top) * y / 7;
            const uint8_t index = patches[p].ramp < 0 ? static_cast<uint8_t>(patches[p].top)
                                                      : Art_Shade(static_cast<ArtRamp>(patches[p].ramp), level);
            for (int x = 0; x < 8; ++x) skin.At(x0 + x, y0 + y) = index;
        }
    }
    return skin.pixels;
}

// Two triangles for each side of each box, clockwise seen from outside; the top corners of a box take the top
// of its patch.
void AddTopology(kit::AliasModel& model, const Rig& rig) {
    // Corner numbers for the sides -x, +x, -y, +y, -z, +z. Neighbours in a row differ in one bit,
    // so each row walks round its side and never crosses it.
    static constexpr int kSides[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (size_t b = 0; b < rig.boxes.size(); ++b) {
        const RigBox& box = rig.boxes[b];
        const int x0 = box.patch % 8 * 8, y0 = box.patch / 8 * 8;
        // The points stay inside the patch, in columns 3 and 4 and rows 1 and 6, clear of the
        // neighbouring patches. Two columns are enough because a patch changes only from row to
        // row.
        for (int k = 0; k < 8; ++k) model.texcoords.push_back({0, x0 + 3 + (k & 1), y0 + (k & 4 ? 1 : 6)});
        const int base = static_cast<int>(b) * 8;
        for (const auto& side : kSides) {
            std::array<int, 4> q{side[0], side[1], side[2], side[3]};
            const RigVec a = Corner(box, q[0]), c1 = Corner(box, q[1]), c2 = Corner(box, q[2]);
            const RigVec u{c1[0] - a[0], c1[1] - a[1], c1[2] - a[2]}, v{c2[0] - a[0], c2[1] - a[1], c2[2] - a[2]};
            const RigVec n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            RigVec mid{};
            for (int k : q)
                for (int axis = 0; axis < 3; ++axis) mid[axis] += Corner(box, k)[axis] / 4;
            // Side {0, 2, 6, 4} of a box with positive half sizes has its cross product along +x
            // while its middle lies towards -x, so the result is negative and the order stays.
            const float outward =
                n[0] * (mid[0] - box.centre[0]) + n[1] * (mid[1] - box.centre[1]) + n[2] * (mid[2] - box.centre[2]);
            // A positive cross product along the outward direction is counter-clockwise from outside.
            if (outward > 0) std::reverse(q.begin(), q.end());
            // Both triangles share the diagonal from q[0] to q[2] and keep the turning direction
            // of q.
            model.triangles.push_back({1, {base + q[0], base + q[1], base + q[2]}});
            model.triangles.push_back({1, {base + q[0], base + q[2], base + q[3]}});
        }
    }
}

// Every corner of every box in one pose, with the direction from its box's centre as its normal.
std::vector<std::pair<RigVec, RigVec>> PosedCorners(const Rig& rig, const RigPose& pose) {
    std::vector<std::pair<RigVec, RigVec>> corners;
    for (const RigBox& box : rig.boxes) {
        auto place = [&](RigVec p) {
            // The limb turns first, while its pivot is still at the joint's unposed place; turning
            // the body first would swing the limb about the wrong point.
            if (box.limb > 0) p = Rotate(p, rig.pivots[box.limb], pose.limb_angles[box.limb]);
            p = Rotate(p, rig.feet, pose.body_angle);
            p[2] += pose.lift;
            return p;
        };
        // The centre takes the same path as the corners, so the normals turn with the box and the
        // lift cancels out.
        const RigVec centre = place(box.centre);
        for (int k = 0; k < 8; ++k) {
            const RigVec p = place(Corner(box, k));
            // The normal is not of unit length: half sizes of 4, 4 and 11 give about 12.4.
            corners.push_back({p, {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]}});
        }
    }
    return corners;
}

}  // namespace

kit::AliasSkin Rig_Skin(const RigSkin& patches) {
    return {.images = {SkinImage(patches)}};
}

kit::AliasSkin Rig_SkinGroup(const std::vector<RigSkin>& images, float interval) {
    kit::AliasSkin group{.group = true};
    for (const RigSkin& image : images) {
        group.images.push_back(SkinImage(image));
        // Intervals are running end times, not lengths: 0.2 gives 0.2, 0.4, 0.6.
        group.intervals.push_back(interval * static_cast<float>(group.intervals.size() + 1));
    }
    return group;
}

kit::AliasModel Rig_BuildModel(const Rig& rig, std::span<const RigPose> poses, std::vector<kit::AliasSkin> skins,
                               RigVec eye) {
    kit::AliasModel model;
    model.skin_width = kRigSkinWidth;
    model.skin_height = kRigSkinHeight;
    model.skins = std::move(skins);
    model.eye = eye;
    AddTopology(model, rig);

    // Starting limits that any real corner replaces. They need at least one pose; with none, the
    // radius would come out as 1e9.
    RigVec mins{1e9f, 1e9f, 1e9f}, maxs{-1e9f, -1e9f, -1e9f};
    std::vector<std::vector<std::pair<RigVec, RigVec>>> posed;
    for (const RigPose& pose : poses) {
        posed.push_back(PosedCorners(rig, pose));
        for (const auto& [p, n] : posed.back())
            for (int axis = 0; axis < 3; ++axis) {
                mins[axis] = std::min(mins[axis], p[axis]);
                maxs[axis] = std::max(maxs[axis], p[axis]);
            }
    }
    // The scale must be set before PackAliasVertex runs below, since packing takes the model.
    // Fitting it to the bounds of all poses lets every frame share it.
    kit::FitAliasScale(model, mins, maxs);
    // The radius is the largest reach along a single axis, not a distance to a corner: bounds of
    // -24 and 40 on z count as 40.
    for (int axis = 0; axis < 3; ++axis)
        model.radius = std::max({model.radius, std::abs(mins[axis]), std::abs(maxs[axis])});
    for (size_t f = 0; f < poses.size(); ++f) {
        kit::AliasPose pose{poses[f].name, {}};
        // The corners go in as PosedCorners listed them, which is the order the triangle indices
        // expect.
        for (const auto& [p, n] : posed[f]) pose.vertices.push_back(kit::PackAliasVertex(model, p, n));
        model.frames.push_back({.poses = {pose}});
    }
    return model;
}
