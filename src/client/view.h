// The player's view: every rendered frame the player's entity, view angles and statistics become the camera and
// the view model (the weapon in front of the camera). On the way the pitch drifts back to level, the view bobs
// while walking, rolls while strafing, kicks on damage and recoil, follows steps smoothly and sways when idle.
#pragma once

#include "core/cvar.h"
#include "core/mathlib.h"
#include "server/server_cvars.h"  // cl_rollspeed, cl_rollangle

extern cvar_t v_centermove, v_centerspeed, cl_bob, cl_bobcycle, cl_bobup, v_kicktime, v_kickroll, v_kickpitch,
    v_gunkick, v_idlescale, v_iyaw_cycle, v_iroll_cycle, v_ipitch_cycle, v_iyaw_level, v_iroll_level, v_ipitch_level,
    scr_ofsx, scr_ofsy, scr_ofsz, r_viewmodel_korva, crosshair;

// Registers the view's commands and cvars and those of the colour shifts.
void V_Init();

// Lets the pitch drift back toward the ideal pitch, unless looking stopped it this very frame.
void V_BeginPitchDrift();
// Stops the pitch drift; looking by keys, mouse or controller calls it.
void V_HaltPitchDrift();

// Per rendered 3D frame, inside the frame: places the camera (or the intermission view) and the view model and
// records the scene, whose pass it leaves open. False, with nothing recorded, when there is no world or view entity
// to show. The tint (V_DrawBlend) is drawn with the 2D layers after the scene pass.
bool V_RenderView();
// The camera of a normal frame.
void V_SetupView();

// The view's bob height for the player's current speed and the client time.
float V_CalcBob();
// The roll of strafing: `velocity` seen along the right vector of `angles`.
float V_CalcRoll(const vec3_t& angles, const vec3_t& velocity);

// The camera the view placed this frame.
struct viewplacement_t {
    vec3_t origin;
    vec3_t angles;
};
extern viewplacement_t v_view;

// Sways the camera's angles as if breathing, `scale` times the idle levels: `v_idlescale`, or 1 in an intermission.
void V_AddIdleSway(float scale);
