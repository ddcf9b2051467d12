/*
 * Turns an AliasModel into the bytes of a model file, and packs positions and normals into the
 * one-byte form its vertices use. AliasModelFile sends everything through one ByteWriter, so the
 * order of the writes is the file layout. Packed bytes only make sense with the scale and origin
 * they were made with, so a caller using FitAliasScale does so before PackAliasVertex and leaves
 * both values alone afterwards.
 */
#include "kit/alias_model.h"

#include <algorithm>
#include <cmath>

#include "kit/alias_normals.h"

namespace kit {
namespace {

// Starts inside out, so the first vertex added sets both corners.
struct PackedBox {
    std::array<uint8_t, 3> mins{255, 255, 255};
    std::array<uint8_t, 3> maxs{0, 0, 0};

    void Add(const AliasVertex& v) {
        const uint8_t c[3] = {v.x, v.y, v.z};
        for (int axis = 0; axis < 3; ++axis) {
            mins[axis] = std::min(mins[axis], c[axis]);
            maxs[axis] = std::max(maxs[axis], c[axis]);
        }
    }
    void Add(const AliasPose& pose) {
        for (const AliasVertex& v : pose.vertices) Add(v);
    }
    void Write(ByteWriter& out) const {
        // With no vertex added, mins is still 255 and maxs 0, and both corners are written as
        // zeros. One axis is enough to test, since Add updates all three together.
        const bool empty = mins[0] > maxs[0];
        for (int axis = 0; axis < 3; ++axis) out.Int8(empty ? 0 : mins[axis]);
        // Each corner has the four-byte shape of a vertex, with a zero in the place of the normal.
        out.Int8(0);
        for (int axis = 0; axis < 3; ++axis) out.Int8(maxs[axis]);
        out.Int8(0);
    }
};

void WriteSkins(ByteWriter& out, const AliasModel& model) {
    for (const AliasSkin& skin : model.skins) {
        // No images at all also counts as a group, written with a count of 0.
        const bool group = skin.group || skin.images.size() != 1;
        out.Int32(group ? 1 : 0);
        if (group) {
            out.Int32(static_cast<int64_t>(skin.images.size()));
            for (float interval : skin.intervals) out.Float(interval);
        }
        for (const auto& image : skin.images) out.Raw(image);
    }
}

void WritePose(ByteWriter& out, const AliasPose& pose) {
    PackedBox box;
    box.Add(pose);
    box.Write(out);
    out.Name(pose.name, 16);
    for (const AliasVertex& v : pose.vertices) {
        out.Int8(v.x);
        out.Int8(v.y);
        out.Int8(v.z);
        out.Int8(v.normal);
    }
}

void WriteFrames(ByteWriter& out, const AliasModel& model) {
    for (const AliasFrame& frame : model.frames) {
        // Anything but exactly one pose becomes a group, so poses[0] below exists.
        const bool group = frame.group || frame.poses.size() != 1;
        out.Int32(group ? 1 : 0);
        if (!group) {
            WritePose(out, frame.poses[0]);
            continue;
        }
        out.Int32(static_cast<int64_t>(frame.poses.size()));
        // The group's box spans all its poses; WritePose then writes each pose's own box as well.
        PackedBox box;
        for (const AliasPose& pose : frame.poses) box.Add(pose);
        box.Write(out);
        for (float interval : frame.intervals) out.Float(interval);
        for (const AliasPose& pose : frame.poses) WritePose(out, pose);
    }
}

}  // namespace

Bytes AliasModelFile(const AliasModel& model) {
    ByteWriter out;
    out.Text("UXPO");
    out.Int32(model.version);
    for (float v : model.scale) out.Float(v);
    for (float v : model.scale_origin) out.Float(v);
    out.Float(model.radius);
    for (float v : model.eye) out.Float(v);
    out.Int32(static_cast<int64_t>(model.skins.size()));
    out.Int32(model.skin_width);
    out.Int32(model.skin_height);
    // This is also the vertex count, so each pose needs as many vertices as there are texcoords
    // for the file to be consistent.
    out.Int32(static_cast<int64_t>(model.texcoords.size()));
    out.Int32(static_cast<int64_t>(model.triangles.size()));
    out.Int32(static_cast<int64_t>(model.frames.size()));
    out.Int32(model.sync_type);
    out.Int32(model.flags);
    out.Float(model.size);

    WriteSkins(out, model);
    for (const AliasTexCoord& tc : model.texcoords) {
        out.Int32(tc.onseam);
        out.Int32(tc.s);
        out.Int32(tc.t);
    }
    for (const AliasTriangle& tri : model.triangles) {
        out.Int32(tri.facesfront);
        for (int v : tri.vertices) out.Int32(v);
    }
    WriteFrames(out, model);
    return out.bytes;
}

AliasVertex PackAliasVertex(const AliasModel& model, std::array<float, 3> position, std::array<float, 3> normal) {
    uint8_t packed[3];
    for (int axis = 0; axis < 3; ++axis) {
        // A zero scale would divide by zero, so 1 stands in.
        const float scale = model.scale[axis] != 0 ? model.scale[axis] : 1;
        // With scale 0.5 and origin -16, position 10.2 gives 52.4 and is stored as 52. The clamp
        // comes before the cast, which is undefined for values a byte can't hold.
        const double step = std::round((position[axis] - model.scale_origin[axis]) / scale);
        packed[axis] = static_cast<uint8_t>(std::clamp(step, 0.0, 255.0));
    }
    const int n = NearestAliasNormal(normal[0], normal[1], normal[2]);
    return {packed[0], packed[1], packed[2], static_cast<uint8_t>(n)};
}

void FitAliasScale(AliasModel& model, std::array<float, 3> mins, std::array<float, 3> maxs) {
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = maxs[axis] - mins[axis];
        // An extent of 51 gives steps of 0.2, so byte 255 lands on maxs. A flat axis takes 1, and
        // its points pack to 0.
        model.scale[axis] = extent > 0 ? extent / 255 : 1;
        model.scale_origin[axis] = mins[axis];
    }
}

}  // namespace kit
