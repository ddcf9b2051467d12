/*
 * Keeps four colour tints in `cl.colourshifts` and mixes them into one translucent colour drawn
 * over the view. Damage messages, the bonus command, the held items and the camera's contents each
 * write their own slot. V_UpdateColorShifts then looks for differences from the previous update,
 * fades damage and bonus, and has V_UpdateBlend recompute `viewblend`. V_DrawBlend only reads that
 * result, so a changed slot shows nothing until the blend is recombined.
 */
#include "client/colour_shifts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "client/view.h"
#include "core/cmd.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/numbers.h"
#include "models/model.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"
#include "world/world_cvars.h"

cvar_t gl_cshiftpercent = {"gl_cshiftpercent", "100", CVAR_NONE};
cvar_t gl_cshiftpercent_contents = {"gl_cshiftpercent_contents", "100", CVAR_NONE};
cvar_t gl_cshiftpercent_damage = {"gl_cshiftpercent_damage", "100", CVAR_NONE};
cvar_t gl_cshiftpercent_bonus = {"gl_cshiftpercent_bonus", "100", CVAR_NONE};
cvar_t gl_cshiftpercent_powerup = {"gl_cshiftpercent_powerup", "100", CVAR_NONE};

float viewblend[4];
damagekick_t damagekick;

namespace {

constexpr float MAX_DAMAGE_PERCENT = 150.0f;

// `itembit` is a bit number, not a mask: 22 tests `cl.items` against 1 << 22, which is 4194304.
struct powerupshift_t {
    int itembit;
    colourshift_t shift;
};

// The first item held wins.
constexpr powerupshift_t powerupshifts[] = {
    {22, {{0, 0, 255}, 30}},       // quad damage
    {21, {{0, 255, 0}, 20}},       // environment suit
    {19, {{100, 100, 100}, 100}},  // invisibility
    {20, {{255, 255, 0}, 30}},     // invulnerability
};

// V_UpdateBlend uses one index for this table and `cl.colourshifts`, so the order here must match
// the CSHIFT_ slot numbers.
cvar_t* const slotpercents[NUM_CSHIFTS] = {&gl_cshiftpercent_contents, &gl_cshiftpercent_damage,
                                           &gl_cshiftpercent_bonus, &gl_cshiftpercent_powerup};

void SetShift(colourshift_t& shift, int r, int g, int b, float percent) {
    shift.destcolor[0] = r;
    shift.destcolor[1] = g;
    shift.destcolor[2] = b;
    shift.percent = percent;
}

bool SameShift(const colourshift_t& a, const colourshift_t& b) {
    return a.percent == b.percent && a.destcolor[0] == b.destcolor[0] && a.destcolor[1] == b.destcolor[1] &&
           a.destcolor[2] == b.destcolor[2];
}

// Changes only the stored tint, not the contents slot, so the blend shows it once that slot is
// next filled from it.
void V_CShift_f() {
    customshift.destcolor[0] = std::atoi(Cmd_Arg(1));
    customshift.destcolor[1] = std::atoi(Cmd_Arg(2));
    customshift.destcolor[2] = std::atoi(Cmd_Arg(3));
    customshift.percent = static_cast<float>(std::atoi(Cmd_Arg(4)));
}

// Restarts the flash at 50 rather than adding to it; fading by 100 a second, it is gone in half a
// second.
void V_BonusFlash_f() {
    SetShift(cl.colourshifts[CSHIFT_BONUS], 215, 186, 69, 50);
}

void PowerupShift() {
    colourshift_t& shift = cl.colourshifts[CSHIFT_POWERUP];
    for (const powerupshift_t& powerup : powerupshifts) {
        if (cl.items & (1 << powerup.itembit)) {
            shift = powerup.shift;
            return;
        }
    }
    // Clearing the strength is enough: V_UpdateBlend skips a slot of strength 0, whatever its
    // colour.
    shift.percent = 0;
}

void Fade(float& percent, double rate) {
    percent = static_cast<float>(percent - host_frametime * rate);
    if (percent <= 0) percent = 0;
}

// Splits the direction towards the damage into the viewer's right and forward parts. With `count`
// 10, damage from straight ahead gives a pitch of 10 times `v_kickpitch` and no roll. A new kick
// overwrites one still running.
void DamageKick(const vec3_t& damageorigin, float count) {
    if (!cl.entities || cl.viewentity < 0 || cl.viewentity >= cl.maxedicts) return;
    const cliententity_t& viewer = cl.entities[cl.viewentity];
    vec3_t from = damageorigin - viewer.origin;
    VectorNormalizeInPlace(from);
    vec3_t forward, right, up;
    AnglesToVectors(viewer.angles, forward, right, up);
    damagekick.roll = count * DotProduct(from, right) * v_kickroll.value;
    damagekick.pitch = count * DotProduct(from, forward) * v_kickpitch.value;
    damagekick.time = v_kicktime.value;
}

}  // namespace

void V_InitColourShifts() {
    Cmd_AddCommand("v_cshift", V_CShift_f);
    Cmd_AddCommand("bf", V_BonusFlash_f);
}

void V_ParseDamage() {
    const int armour = MSG_ReadByte();
    const int blood = MSG_ReadByte();
    vec3_t origin;
    for (int i = 0; i < 3; i++) origin[i] = MSG_ReadCoord(cl.protocolflags);
    if (!cl.entities) return;  // no map yet: read, and nothing to show it on

    // The average of the two, but at least 10, so a light hit still shows: armour 0 and blood 4
    // give 10, adding 30 to the strength; armour 20 and blood 40 give 30, adding 90.
    const float count = std::max(10.0f, blood * 0.5f + armour * 0.5f);
    cl.painfaceuntil = static_cast<float>(cl.time + 0.2);

    colourshift_t& damage = cl.colourshifts[CSHIFT_DAMAGE];
    damage.percent = std::clamp(damage.percent + 3 * count, 0.0f, MAX_DAMAGE_PERCENT);
    if (armour > blood) {
        SetShift(damage, 200, 100, 100, damage.percent);
    } else if (armour != 0) {
        SetShift(damage, 220, 50, 50, damage.percent);
    } else {
        SetShift(damage, 255, 0, 0, damage.percent);
    }
    DamageKick(origin, count);
}

void V_ContentsShift(int contents) {
    colourshift_t& shift = cl.colourshifts[CSHIFT_CONTENTS];
    switch (contents) {
        case CONTENT_EMPTY:
        case CONTENT_SOLID:
        case CONTENT_SKY: shift = customshift; break;
        case CONTENT_LAVA: SetShift(shift, 255, 80, 0, 150); break;
        case CONTENT_SLIME: SetShift(shift, 0, 25, 5, 150); break;
        default: SetShift(shift, 130, 80, 50, 128); break;
    }
    V_UpdateBlend();
}

void V_UpdateColorShifts() {
    PowerupShift();
    bool changed = false;
    for (int i = 0; i < NUM_CSHIFTS; i++) {
        if (!SameShift(cl.colourshifts[i], cl.prevcolourshifts[i])) {
            cl.prevcolourshifts[i] = cl.colourshifts[i];
            changed = true;
        }
    }
    // Fading follows the comparison, so the step taken here counts as a change in the next update,
    // which keeps the blend following the fade down to 0.
    Fade(cl.colourshifts[CSHIFT_DAMAGE].percent, 150);
    Fade(cl.colourshifts[CSHIFT_BONUS].percent, 100);
    if (changed) V_UpdateBlend();
}

void V_UpdateBlend() {
    float r = 0, g = 0, b = 0, a = 0;
    if (gl_cshiftpercent.value != 0) {
        // In an intermission only the first slot is mixed in, so damage, bonus and powerup tints
        // disappear.
        const int slots = cl.intermission ? 1 : NUM_CSHIFTS;
        for (int i = 0; i < slots; i++) {
            const colourshift_t& shift = cl.colourshifts[i];
            const float strength =
                (shift.percent * gl_cshiftpercent.value / 100 / 255) * (slotpercents[i]->value / 100);
            // Skipping also avoids dividing 0 by 0 when no tint has been laid down yet.
            if (strength == 0) continue;
            // Lays this tint over the ones before it. With the cvars at 100, lava at 150 gives 150
            // / 255 = 0.588; a damage strength of 30 then adds 0.118 of the remaining 0.412, so
            // alpha becomes 0.637 and the damage colour weighs 0.118 / 0.637 = 0.185 in the mix.
            a = a + strength * (1 - a);
            const float f = strength / a;
            r = r * (1 - f) + shift.destcolor[0] * f;
            g = g * (1 - f) + shift.destcolor[1] * f;
            b = b * (1 - f) + shift.destcolor[2] * f;
        }
    }
    viewblend[0] = r / 255;
    viewblend[1] = g / 255;
    viewblend[2] = b / 255;
    viewblend[3] = std::clamp(a, 0.0f, 1.0f);
}

void V_BlendColourBytes(const float (&blend)[4], uint8_t (&bytes)[4]) {
    // Clamped before the cast, because a component outside 0..1 would wrap round in a byte.
    for (int i = 0; i < 4; i++)
        bytes[i] = static_cast<uint8_t>(FloatToInt<int>(std::clamp(blend[i], 0.0f, 1.0f) * 255));
}

void V_DrawBlend() {
    if (gl_polyblend.value == 0 || viewblend[3] == 0) return;
    GL_SetCanvas(CANVAS_FULL);
    Draw_Flush();
    VkBuffer buffer;
    VkDeviceSize offset;
    auto* vertices = reinterpret_cast<drawvertex_t*>(R_VertexAllocate(4 * sizeof(drawvertex_t), &buffer, &offset));
    const float width = static_cast<float>(vid.width), height = static_cast<float>(vid.height);
    const float corners[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    uint8_t colour[4];
    V_BlendColourBytes(viewblend, colour);
    for (int i = 0; i < 4; i++) {
        vertices[i] = {{corners[i][0], corners[i][1], 0}, {0, 0}, {}};
        std::memcpy(vertices[i].color, colour, 4);
    }
    vulkanglobals_t& g = vulkan_globals;
    g.vk_cmd_bind_vertex_buffers(g.command_buffer, 0, 1, &buffer, &offset);
    g.vk_cmd_bind_index_buffer(g.command_buffer, g.fan_index_buffer, 0, VK_INDEX_TYPE_UINT16);
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.fullscreen_blend_pipeline);
    // Six indexes make two triangles, which cover the screen from the four corners.
    g.vk_cmd_draw_indexed(g.command_buffer, 6, 1, 0, 0, 0);
}
