// The sample's sprites, one of each orientation.
#include <cmath>
#include <string>

#include "art/canvas.h"
#include "art/palette.h"
#include "kit/sprite.h"
#include "models/models.h"

namespace {

ArtColour Shade(ArtRamp ramp, int level) {
    return Canvas_Rgb(Art_Shade(ramp, level));
}

// The pictures keep the glowing colours, so that explosions and lights shine in the dark.
kit::SpritePicture Centred(const ArtCanvas& c) {
    // The offsets put the middle of the picture at the sprite's origin: a 32 x 32 canvas gives -16
    // and 16.
    return {-c.width / 2, c.height / 2, Canvas_Indexed(c, true, false)};
}

// A ball of fire that swells and burns out over six frames.
kit::SpritePicture Blast(int frame) {
    ArtCanvas c = Canvas_Make(32, 32, {}, false);
    // The fire starts as a full disc and then hollows out: outer runs 6, 11, 16, 21, 26, 31 and
    // inner 0, 1, 4, 7, 10, 13.
    const int outer = 6 + 5 * frame, inner = std::max(0, outer - 8 - 2 * frame);
    for (int ring = outer; ring > inner; ring -= 2) {
        // Heat drops by one for each ring inwards and by two for each frame. Frame 0 has 15, 14,
        // 13; frame 5 starts at 5, and the rest of its rings stay at the floor of 4 on the fire
        // ramp.
        const int heat = 15 - (outer - ring) / 2 - frame * 2;
        Canvas_Ring(c, 32, 32, std::max(0, ring - 2), ring, Shade(heat > 4 ? RAMP_LAVA : RAMP_FIRE, std::max(heat, 4)));
    }
    for (int i = 0; i < 40 * (frame + 1); ++i) {
        // The hash depends only on the speck and the frame, so each build draws the same specks.
        const uint32_t h = Art_Hash(i, frame, 91);
        const int x = static_cast<int>(h % 32), y = static_cast<int>(h / 32 % 32);
        // Specks land only on pixels already painted, which keeps the outline and the hollow
        // middle clear.
        if (c.opaque[static_cast<size_t>(y) * 32 + x]) Canvas_Blend(c, x, y, Shade(RAMP_FIRE, 3 + frame));
    }
    return Centred(c);
}

kit::SpritePicture Bubble() {
    ArtCanvas c = Canvas_Make(8, 8, {}, false);
    Canvas_Ring(c, 8, 8, 5, 8, Shade(RAMP_ICE, 12));
    Canvas_Blend(c, 2, 2, Shade(RAMP_LIGHTS, 15));
    return Centred(c);
}

kit::SpritePicture Light(int flicker) {
    ArtCanvas c = Canvas_Make(16, 24, {}, false);
    // Filled discs, largest first, so each smaller and brighter one stays visible on top: sizes
    // 14, 10, 6 plus the flicker, at levels 9, 12, 15.
    for (int ring = 0; ring < 3; ++ring)
        Canvas_Ring(c, 16, 28 - flicker, 0, 14 - 4 * ring + flicker, Shade(RAMP_LAVA, 9 + 3 * ring));
    return Centred(c);
}

kit::SpritePicture Mark() {
    ArtCanvas c = Canvas_Make(16, 16, {}, false);
    Canvas_Ring(c, 16, 16, 10, 14, Shade(RAMP_LIGHTS, 12));
    Canvas_Fill(c, 7, 3, 2, 10, Shade(RAMP_LIGHTS, 12));
    return Centred(c);
}

kit::SpritePicture Spark() {
    ArtCanvas c = Canvas_Make(16, 16, {}, false);
    // Four arms brighten from level 8 at the edge to 15 at the middle. Between them, i and 15 - i
    // cover 0 to 15, so the arms meet without a gap.
    for (int i = 0; i < 8; ++i) {
        Canvas_Blend(c, 8, i, Shade(RAMP_LIGHTS, 8 + i));
        Canvas_Blend(c, 8, 15 - i, Shade(RAMP_LIGHTS, 8 + i));
        Canvas_Blend(c, i, 8, Shade(RAMP_LIGHTS, 8 + i));
        Canvas_Blend(c, 15 - i, 8, Shade(RAMP_LIGHTS, 8 + i));
    }
    return Centred(c);
}

void Add(SampleBuild& build, const std::string& name, const kit::Sprite& sprite) {
    Sample_AddFile(build, "progs/" + name + ".spr", kit::SpriteFile(sprite));
}

}  // namespace

void Models_AddSprites(SampleBuild& build) {
    kit::Sprite blast{.orientation = 2};
    // Six separate frames of one picture each, whereas the light below is one frame whose three
    // pictures carry their own timing.
    for (int f = 0; f < 6; ++f) blast.frames.push_back({.pictures = {Blast(f)}});
    Add(build, "s_explod", blast);
    Add(build, "s_bubble", {.orientation = 0, .frames = {{.pictures = {Bubble()}}}});
    // A group's intervals are the end times of its pictures.
    Add(build, "s_light",
        {.orientation = 1,
         .sync_type = 1,
         .frames = {{.pictures = {Light(0), Light(1), Light(2)}, .intervals = {0.1f, 0.25f, 0.35f}}}});
    Add(build, "s_mark", {.orientation = 3, .frames = {{.pictures = {Mark()}}}});
    Add(build, "s_spark", {.orientation = 4, .frames = {{.pictures = {Spark()}}}});
}
