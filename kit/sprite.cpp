/*
 * Writes a sprite as one block of bytes: a header with the largest picture size, then the frames
 * in order. Each frame is either a single picture or a group with its intervals in front.
 */
#include "kit/sprite.h"

#include <algorithm>

namespace kit {
namespace {

void WritePicture(ByteWriter& out, const SpritePicture& p) {
    out.Int32(p.origin_x);
    out.Int32(p.origin_y);
    out.Int32(p.picture.width);
    out.Int32(p.picture.height);
    out.Raw(p.picture.pixels);
}

}  // namespace

Bytes SpriteFile(const Sprite& sprite) {
    int largest_width = 0, largest_height = 0;
    for (const SpriteFrame& frame : sprite.frames)
        for (const SpritePicture& p : frame.pictures) {
            largest_width = std::max(largest_width, p.picture.width);
            largest_height = std::max(largest_height, p.picture.height);
        }

    ByteWriter out;
    out.Text("UXSP");
    out.Int32(sprite.version);
    out.Int32(sprite.orientation);
    out.Float(sprite.radius);
    out.Int32(largest_width);
    out.Int32(largest_height);
    out.Int32(static_cast<int64_t>(sprite.frames.size()));
    out.Float(sprite.beam_length);
    out.Int32(sprite.sync_type);
    for (const SpriteFrame& frame : sprite.frames) {
        // A frame with no pictures also becomes a group, so pictures[0] below is read only when it
        // exists.
        const bool group = frame.group || frame.pictures.size() != 1;
        out.Int32(group ? 1 : 0);
        if (!group) {
            WritePicture(out, frame.pictures[0]);
            continue;
        }
        out.Int32(static_cast<int64_t>(frame.pictures.size()));
        // The file states only the picture count, so intervals must hold exactly one entry per
        // picture or everything after it shifts.
        for (float interval : frame.intervals) out.Float(interval);
        for (const SpritePicture& p : frame.pictures) WritePicture(out, p);
    }
    return out.bytes;
}

}  // namespace kit
