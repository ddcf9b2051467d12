/*
 * Chooses which image of a sprite to show and where its quad stands. R_DrawSprite resolves the
 * entity's frame number, going through GroupFrame for animated groups, and R_BuildSpriteQuad turns
 * that frame into four corners, using an up and a right axis that depend on the orientation type.
 * Neither keeps any state, so the result follows from the arguments alone.
 */
#include "world/sprite_frames.h"

#include <bit>
#include <cmath>

#include "core/console.h"
#include "core/numbers.h"
#include "models/sprite_model.h"
#include "scene/entities.h"

namespace {

// The classic bit-trick estimate of 1 / sqrt(x) with one Newton step; sprites of this type keep its error.
float FastInverseSqrt(float x) {
    const float half = 0.5f * x;
    // Shifting the bits halves the exponent and the subtraction negates it. For x = 4 this gives
    // about 0.4831, which the Newton step brings to 0.4992 instead of the exact 0.5.
    float y = std::bit_cast<float>(0x5f3759df - (std::bit_cast<uint32_t>(x) >> 1));
    y = y * (1.5f - half * y * y);
    return y;
}

const spriteframe_t* GroupFrame(const spritegroup_t& group, float phase, double time) {
    // Intervals are end times within the cycle, so the last is the cycle's length. With 0.1, 0.2,
    // 0.3 and t = 0.72, two cycles come off and 0.12 is left, which shows frame 1.
    const float cycle = group.intervals[group.numframes - 1];
    double t = phase + time;
    // The time comes from the server: a negative or huge one shows the group as at time 0.
    const int32_t cycles = FloatToInt<int32_t>(t / cycle);
    t = cycles < 0 ? 0 : t - cycles * static_cast<double>(cycle);
    for (int i = 0; i < group.numframes - 1; ++i)
        if (group.intervals[i] > t) return group.frames[i];
    // The last frame needs no test, so a remainder rounded up to the full cycle still finds a
    // frame.
    return group.frames[group.numframes - 1];
}

void PutCorner(spritevertex_t& vertex, const vec3_t& position, float s, float t) {
    for (int i = 0; i < 3; ++i) vertex.position[i] = position[i];
    vertex.texcoord[0] = s;
    vertex.texcoord[1] = t;
    for (uint8_t& c : vertex.colour) c = 255;
}

}  // namespace

const spriteframe_t* R_DrawSprite(const cliententity_t& entity, const spritemodel_t& sprite, const char* modelname,
                                  double time) {
    int frame = entity.frame;
    if (frame < 0 || frame >= sprite.numframes) {
        Con_DPrintf("R_DrawSprite: no such frame %d for '%s'\n", frame, modelname);
        // A bad frame number is only reported to developers; the sprite is still drawn, with its
        // first frame.
        frame = 0;
    }
    const spriteframedesc_t& desc = sprite.frames[frame];
    if (desc.kind == 0) return desc.frame;
    return GroupFrame(*desc.group, entity.animphase, time);
}

bool R_BuildSpriteQuad(const cliententity_t& entity, int32_t type, const spriteframe_t& frame, const spriteview_t& view,
                       spritevertex_t out[4]) {
    constexpr vec3_t vertical = {{0, 0, 1}};
    vec3_t up, right;
    switch (type) {
        case SPRITE_VP_PARALLEL_UPRIGHT:
            up = vertical;
            right = view.right;
            break;
        case SPRITE_FACING_UPRIGHT: {
            const float dx = entity.origin[0] - view.origin[0];
            const float dy = entity.origin[1] - view.origin[1];
            // Horizontal and at right angles to the line from viewer to sprite: a sprite 10 units
            // along x gets (0, -10, 0), scaled to about length 1.
            right = {{dy, -dx, 0}};
            const float length2 = dx * dx + dy * dy;
            // With the viewer directly above or below, `right` stays zero and the quad has no
            // width.
            if (length2 != 0) right *= FastInverseSqrt(length2);
            up = vertical;
            break;
        }
        case SPRITE_VP_PARALLEL:
            up = view.up;
            right = view.right;
            break;
        case SPRITE_ORIENTED: {
            vec3_t forward;
            AnglesToVectors(entity.angles, forward, right, up);
            break;
        }
        case SPRITE_VP_PARALLEL_ORIENTED: {
            const double roll = entity.angles[ROLL] * M_PI / 180.0;
            const float s = static_cast<float>(std::sin(roll)), c = static_cast<float>(std::cos(roll));
            // Turns the view's axes by the roll: at 90 degrees up becomes the view's left and
            // right becomes the view's up.
            up = view.up * c - view.right * s;
            right = view.right * c + view.up * s;
            break;
        }
        default: return false;
    }
    const vec3_t& o = entity.origin;
    // The frame's edges are signed offsets from the origin, hence only additions. The corners go
    // round the quad, as the fan indices need.
    PutCorner(out[0], o + up * frame.down + right * frame.left, 0, frame.tmax);
    PutCorner(out[1], o + up * frame.up + right * frame.left, 0, 0);
    PutCorner(out[2], o + up * frame.up + right * frame.right, frame.smax, 0);
    PutCorner(out[3], o + up * frame.down + right * frame.right, frame.smax, frame.tmax);
    return true;
}
