// Screen colour shifts: four tints over the 3D view (the contents the camera is in, recent damage, the bonus flash
// of a pickup, active powerups), each a colour and a strength that fades, combined into one translucent blend.
// Damage messages also kick the view and show the pain face.
#pragma once

#include <cstdint>

#include "core/cvar.h"
#include "scene/client_state.h"
#include "world/view.h"

extern cvar_t gl_cshiftpercent, gl_cshiftpercent_contents, gl_cshiftpercent_damage, gl_cshiftpercent_bonus,
    gl_cshiftpercent_powerup;

// The open-air contents tint, set by "v_cshift"; it lives for the whole program. The renderer's frame set-up
// takes it for the contents shift in open air.
inline colourshift_t& customshift = r_emptyshift;
// The combined red, green, blue (0-1) and alpha (0-1).
extern float viewblend[4];

// Registers "v_cshift", "bf" and the strength cvars.
void V_InitColourShifts();
// Reads the damage message's body (after its opcode): strength, colour, pain face and view kick.
void V_ParseDamage();
// The contents tint for the `CONTENT_` value of the camera's leaf; recombines the blend.
void V_ContentsShift(int contents);
// Per screen update: the powerup tint, the fading of damage and bonus, and a new blend when anything changed.
void V_UpdateColorShifts();
// Combines the four tints into `viewblend`.
void V_UpdateBlend();
// Draws `viewblend` over the 3D view; nothing while `gl_polyblend` is 0 or the blend is clear.
void V_DrawBlend();
// The blend's vertex colour: each component of `viewblend` brought into 0..1, times 255, truncated.
void V_BlendColourBytes(const float (&blend)[4], uint8_t (&bytes)[4]);

// The damage kick the view applies: seconds left and its full pitch and roll.
struct damagekick_t {
    float time;
    float pitch;
    float roll;
};
extern damagekick_t damagekick;
