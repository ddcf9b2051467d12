/*
 * Works out where the eye and the weapon model stand and how they tilt, then hands the camera to
 * the renderer. V_RenderView enters a frame and chooses the intermission view, V_SetupView or,
 * while paused, the camera as last set. V_SetupView builds v_view in layers whose order matters:
 * pitch drift changes cl.viewangles first, then come bob, roll, damage kick and sway, then the
 * weapon, its punch and the step smoothing. Drift keeps its state in cl; punch and step smoothing
 * keep theirs in variables here that outlive the frame.
 */
#include "client/view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/buttons.h"
#include "client/chase_camera.h"
#include "client/colour_shifts.h"
#include "client/hooks.h"
#include "core/cmd.h"
#include "core/host_state.h"
#include "scene/camera.h"
#include "scene/client_state.h"
#include "server/server_cvars.h"
#include "world/view.h"

// Seconds of steady forward movement, with lookspring on, before the pitch starts to drift back.
cvar_t v_centermove = {"v_centermove", "0.15", CVAR_NONE};
// Serves both as the drift's starting speed in degrees per second and as its acceleration per
// second.
cvar_t v_centerspeed = {"v_centerspeed", "500", CVAR_NONE};
cvar_t cl_bob = {"cl_bob", "0.02", CVAR_NONE};
cvar_t cl_bobcycle = {"cl_bobcycle", "0.6", CVAR_NONE};
cvar_t cl_bobup = {"cl_bobup", "0.5", CVAR_NONE};
cvar_t v_kicktime = {"v_kicktime", "0.5", CVAR_NONE};
cvar_t v_kickroll = {"v_kickroll", "0.6", CVAR_NONE};
cvar_t v_kickpitch = {"v_kickpitch", "0.6", CVAR_NONE};
cvar_t v_gunkick = {"v_gunkick", "1", CVAR_NONE};
cvar_t v_idlescale = {"v_idlescale", "0", CVAR_NONE};
cvar_t v_iyaw_cycle = {"v_iyaw_cycle", "2", CVAR_NONE};
cvar_t v_iroll_cycle = {"v_iroll_cycle", "0.5", CVAR_NONE};
cvar_t v_ipitch_cycle = {"v_ipitch_cycle", "1", CVAR_NONE};
cvar_t v_iyaw_level = {"v_iyaw_level", "0.3", CVAR_NONE};
cvar_t v_iroll_level = {"v_iroll_level", "0.1", CVAR_NONE};
cvar_t v_ipitch_level = {"v_ipitch_level", "0.3", CVAR_NONE};
cvar_t scr_ofsx = {"scr_ofsx", "0", CVAR_NONE};
cvar_t scr_ofsy = {"scr_ofsy", "0", CVAR_NONE};
cvar_t scr_ofsz = {"scr_ofsz", "0", CVAR_NONE};
cvar_t r_viewmodel_korva = {"r_viewmodel_korva", "0", CVAR_ARCHIVE};
cvar_t crosshair = {"crosshair", "0", CVAR_ARCHIVE};

// The eye being built for the frame. The functions here adjust it in place, and it reaches the
// renderer through CL_SetCamera, so a change made after that call needs another one.
viewplacement_t v_view;

namespace {

constexpr float BOB_MIN = -7.0f;
constexpr float BOB_MAX = 4.0f;
constexpr float CAMERA_BOX_SIDE = 14.0f;
constexpr float CAMERA_BOX_BELOW = 22.0f;
constexpr float CAMERA_BOX_ABOVE = 30.0f;
constexpr float STEP_SPEED = 80.0f;
constexpr float STEP_MAX_LAG = 12.0f;

// The punch shown so far when v_gunkick is 2; it moves towards the newest punch over several
// frames.
vec3_t punchsmoothed;
// The height that the eye has caught up to while climbing; it equals the entity's height when no
// step is being smoothed.
float stepsmoothz;

// Returns null until the entity array exists and the view entity lies within it; callers then skip
// the view.
cliententity_t* ViewEntity() {
    if (!cl.entities || cl.viewentity < 0 || cl.viewentity >= cl.maxedicts) return nullptr;
    return &cl.entities[cl.viewentity];
}

void V_StartPitchDrift_f() {
    V_BeginPitchDrift();
}

// Moves the pitch towards the ideal pitch at a growing speed. While drift is stopped, it instead
// times how long the player has been moving forward, to decide when to start it again.
void DriftPitch() {
    if (noclip_angle_flag || !cl.onground || cls.playingdemo) {
        cl.drifttime = 0;
        cl.driftspeed = 0;
        return;
    }
    if (cl.driftstopped) {
        // The mask wraps the index into the ring of past commands, which relies on MOVE_HISTORY
        // being a power of two.
        const movecommand_t& newest = cl.movehistory[(cl.movecount - 1) & (MOVE_HISTORY - 1)];
        // A newest command below full forward speed resets the timer, so the movement has to be
        // unbroken.
        if (std::fabs(newest.movevalues[0]) < cl_forwardspeed.value) {
            cl.drifttime = 0;
        } else {
            cl.drifttime = static_cast<float>(cl.drifttime + host_frametime);
        }
        if (cl.drifttime > v_centermove.value && lookspring.value != 0) V_BeginPitchDrift();
        return;
    }
    const float delta = cl.statfloats[STAT_IDEALPITCH] - cl.viewangles[PITCH];
    if (delta == 0) {
        cl.driftspeed = 0;
        return;
    }
    // The step uses the speed from before this frame's acceleration: at 500 and a frame of 0.01 s
    // the pitch moves 5 degrees and the speed becomes 505.
    float move = static_cast<float>(host_frametime * cl.driftspeed);
    cl.driftspeed = static_cast<float>(cl.driftspeed + host_frametime * v_centerspeed.value);
    if (delta > 0) {
        // Cutting the step to the remaining distance makes the pitch land on the ideal instead of
        // swinging past it.
        if (move > delta) {
            cl.driftspeed = 0;
            move = delta;
        }
        cl.viewangles[PITCH] += move;
    } else {
        if (move > -delta) {
            cl.driftspeed = 0;
            move = -delta;
        }
        cl.viewangles[PITCH] -= move;
    }
}

struct idlesway_t {
    float roll, pitch, yaw;
};

// Each axis is a sine of the client time with its own rate and size. At scale 1 and the default
// cvars, yaw swings 0.3 degrees either way about every 3.14 seconds.
idlesway_t IdleSway(float scale) {
    const double t = cl.time;
    return {static_cast<float>(scale * std::sin(t * v_iroll_cycle.value) * v_iroll_level.value),
            static_cast<float>(scale * std::sin(t * v_ipitch_cycle.value) * v_ipitch_level.value),
            static_cast<float>(scale * std::sin(t * v_iyaw_cycle.value) * v_iyaw_level.value)};
}

void IntermissionView(const cliententity_t& viewer) {
    v_view.origin = viewer.origin;
    v_view.angles = viewer.angles;
    cl.weaponentity.model = nullptr;
    // The scale is fixed at 1, so the view sways here even with v_idlescale at 0.
    V_AddIdleSway(1.0f);
    CL_SetCamera(v_view.origin, v_view.angles);
}

// Holds the eye in a box around the entity, so large scr_ofs values or bob cannot carry it far
// from the player.
void BoundCamera(const vec3_t& entityorigin) {
    v_view.origin[0] =
        std::clamp(v_view.origin[0], entityorigin[0] - CAMERA_BOX_SIDE, entityorigin[0] + CAMERA_BOX_SIDE);
    v_view.origin[1] =
        std::clamp(v_view.origin[1], entityorigin[1] - CAMERA_BOX_SIDE, entityorigin[1] + CAMERA_BOX_SIDE);
    v_view.origin[2] =
        std::clamp(v_view.origin[2], entityorigin[2] - CAMERA_BOX_BELOW, entityorigin[2] + CAMERA_BOX_ABOVE);
}

// How far the view model rises at the status bar's sizes, for models drawn for the classic layout.
float ViewModelRise() {
    if (r_viewmodel_korva.value == 0) return 0;
    const float viewsize = Cvar_VariableValue("viewsize");
    if (viewsize == 110) return 1;
    if (viewsize == 100) return 2;
    if (viewsize == 90) return 1;
    if (viewsize == 80) return 0.5f;
    return 0;
}

void PlaceViewModel(const cliententity_t& viewer, const vec3_t& forward, float bob) {
    cliententity_t& gun = cl.weaponentity;
    gun.angles = cl.viewangles;
    // The weapon faces the view without its idle sway.
    gun.angles[YAW] = v_view.angles[YAW];
    // Entity pitch has the opposite sign to view pitch, hence the negation.
    gun.angles[PITCH] = -v_view.angles[PITCH];
    const idlesway_t sway = IdleSway(v_idlescale.value);
    gun.angles[ROLL] -= sway.roll;
    gun.angles[PITCH] -= sway.pitch;
    gun.angles[YAW] -= sway.yaw;

    const float viewheight = static_cast<float>(cl.stats[STAT_VIEWHEIGHT]);
    gun.origin[0] = viewer.origin[0] + forward[0] * bob * 0.4f;
    gun.origin[1] = viewer.origin[1] + forward[1] * bob * 0.4f;
    // The bob acts twice here: along the view direction at 0.4 of its size, and in full straight
    // up.
    gun.origin[2] = viewer.origin[2] + viewheight + forward[2] * bob * 0.4f + bob + ViewModelRise();

    // The index comes from the server's stats, so one outside the table shows no weapon instead of
    // reading past it.
    const int index = cl.stats[STAT_WEAPONMODELI];
    gun.model = index >= 0 && index < MAX_MODELS ? cl.modelprecache[index] : nullptr;
    gun.frame = cl.stats[STAT_WEAPONFRAME];
    gun.state.colormap = 0;
}

// Spreads the change between the last two punches over the time between them, capped at 0.1 s.
// Going from 0 to -4 over 0.1 s with frames of 0.02 s moves -0.8 a frame and arrives after five;
// the min and max stop it at the newest value.
void SmoothPunch() {
    const double interval = std::min(0.1, punchhistory.time[0] - punchhistory.time[1]);
    for (int i = 0; i < 3; i++) {
        const float newest = punchhistory.punch[0][i];
        if (punchsmoothed[i] == newest) continue;
        const float step = static_cast<float>((newest - punchhistory.punch[1][i]) * host_frametime / interval);
        if (step > 0) punchsmoothed[i] = std::min(punchsmoothed[i] + step, newest);
        if (step < 0) punchsmoothed[i] = std::max(punchsmoothed[i] + step, newest);
    }
}

void WeaponPunch() {
    if (v_gunkick.value == 1) {
        v_view.angles += cl.punchangle;
    } else if (v_gunkick.value == 2) {
        SmoothPunch();
        v_view.angles += punchsmoothed;
    }
}

// Lets the eye lag behind when the player climbs a step, then catch up at STEP_SPEED. After a
// sudden rise of 16 units the clamp cuts the lag to 12, which takes 0.15 s to close. Going down,
// leaving the ground or noclip snaps to the real height at once.
void SmoothSteps(const cliententity_t& viewer) {
    const float z = viewer.origin[2];
    if (!noclip_angle_flag && cl.onground && z > stepsmoothz) {
        stepsmoothz = static_cast<float>(stepsmoothz + std::max(0.0, cl.time - cl.oldtime) * STEP_SPEED);
        stepsmoothz = std::clamp(stepsmoothz, z - STEP_MAX_LAG, z);
        v_view.origin[2] += stepsmoothz - z;
        // The weapon moves by the same amount as the eye, or it would jump on screen at each step.
        cl.weaponentity.origin[2] += stepsmoothz - z;
    } else {
        stepsmoothz = z;
    }
}

}  // namespace

void V_AddIdleSway(float scale) {
    const idlesway_t sway = IdleSway(scale);
    v_view.angles[ROLL] += sway.roll;
    v_view.angles[PITCH] += sway.pitch;
    v_view.angles[YAW] += sway.yaw;
}

void V_Init() {
    V_InitColourShifts();
    Cmd_AddCommand("centerview", V_StartPitchDrift_f);
    for (cvar_t* var : {&v_centermove,
                        &v_centerspeed,
                        &v_iyaw_cycle,
                        &v_iroll_cycle,
                        &v_ipitch_cycle,
                        &v_iyaw_level,
                        &v_iroll_level,
                        &v_ipitch_level,
                        &v_idlescale,
                        &crosshair,
                        &gl_cshiftpercent,
                        &gl_cshiftpercent_contents,
                        &gl_cshiftpercent_damage,
                        &gl_cshiftpercent_bonus,
                        &gl_cshiftpercent_powerup,
                        &scr_ofsx,
                        &scr_ofsy,
                        &scr_ofsz,
                        &cl_bob,
                        &cl_bobcycle,
                        &cl_bobup,
                        &v_kicktime,
                        &v_kickroll,
                        &v_kickpitch,
                        &v_gunkick,
                        &r_viewmodel_korva})
        Cvar_RegisterVariable(var);
    // The server's physics reads the roll cvars too and may have registered them first.
    for (cvar_t* var : {&cl_rollspeed, &cl_rollangle})
        if (!Cvar_FindVar(var->name)) Cvar_RegisterVariable(var);
    client_hooks.StartPitchDrift = V_BeginPitchDrift;
}

void V_BeginPitchDrift() {
    // A halt made at this same client time wins over a request to start.
    if (cl.driftstoptime == cl.time) return;
    // A drift already under way is left alone, so repeated requests do not reset the speed it has
    // gained.
    if (cl.driftstopped || cl.driftspeed == 0) {
        cl.driftspeed = v_centerspeed.value;
        cl.driftstopped = 0;
        cl.drifttime = 0;
    }
}

void V_HaltPitchDrift() {
    cl.driftstoptime = cl.time;
    cl.driftstopped = 1;
    cl.driftspeed = 0;
}

// Bob follows horizontal speed. At 320 units per second and the default cl_bob the scaled speed is
// 6.4, so the bob runs from -2.56 up to 6.4, which the clamp cuts to 4.
float V_CalcBob() {
    if (cl_bobcycle.value == 0) return 0;
    const double period = cl_bobcycle.value;
    // The fraction of the current cycle that has passed: at time 0.75 with a period of 0.6 it is
    // 0.25.
    const double cycle = (cl.time - std::trunc(cl.time / period) * period) / period;
    const double up = cl_bobup.value;
    // The part before cl_bobup is stretched over the first half of the sine and the rest over the
    // second, so rise and fall can differ in length.
    const double phase =
        cycle < up ? std::numbers::pi * cycle / up : std::numbers::pi + std::numbers::pi * (cycle - up) / (1.0 - up);
    const double speed = std::sqrt(static_cast<double>(cl.velocity[0]) * cl.velocity[0] +
                                   static_cast<double>(cl.velocity[1]) * cl.velocity[1]) *
                         cl_bob.value;
    const double bob = speed * 0.3 + speed * 0.7 * std::sin(phase);
    return std::clamp(static_cast<float>(bob), BOB_MIN, BOB_MAX);
}

float V_CalcRoll(const vec3_t& angles, const vec3_t& velocity) {
    vec3_t forward, right, up;
    AnglesToVectors(angles, forward, right, up);
    float side = DotProduct(velocity, right);
    const float sign = side < 0 ? -1.0f : 1.0f;
    side = std::fabs(side);
    // The roll grows linearly with sideways speed and stays at cl_rollangle from cl_rollspeed on.
    // With cl_rollspeed at 0 the comparison fails, so the division is not reached.
    side = side < cl_rollspeed.value ? side * cl_rollangle.value / cl_rollspeed.value : cl_rollangle.value;
    return side * sign;
}

void V_SetupView() {
    cliententity_t* viewer = ViewEntity();
    if (!viewer) return;
    DriftPitch();
    viewer->angles[YAW] = cl.viewangles[YAW];
    viewer->angles[PITCH] = -cl.viewangles[PITCH];

    const float bob = V_CalcBob();
    const float viewheight = static_cast<float>(cl.stats[STAT_VIEWHEIGHT]);
    // The eighth-of-a-unit nudge keeps the eye off the planes that the player's box touches.
    v_view.origin = viewer->origin + vec3_t{{1.0f / 32, 1.0f / 32, viewheight + bob + 1.0f / 32}};
    v_view.angles = cl.viewangles;
    v_view.angles[ROLL] = cl.viewangles[ROLL] + V_CalcRoll(viewer->angles, cl.velocity);

    // The kick fades linearly with the time left: at 0.25 s of a v_kicktime of 0.5, half of it
    // remains.
    if (damagekick.time > 0) {
        v_view.angles[ROLL] += damagekick.time / v_kicktime.value * damagekick.roll;
        v_view.angles[PITCH] += damagekick.time / v_kicktime.value * damagekick.pitch;
        damagekick.time = static_cast<float>(damagekick.time - host_frametime);
    }
    // An assignment, so for a dead player it replaces the roll gathered so far; the sway below is
    // still added.
    if (cl.stats[STAT_HEALTH] <= 0) v_view.angles[ROLL] = 80;
    V_AddIdleSway(v_idlescale.value);

    vec3_t forward, right, up;
    // Built from the entity's angles, with the pitch turned back to the view's sign, so that kick
    // and sway do not move the offsets or the weapon's bob.
    AnglesToVectors({{-viewer->angles[PITCH], viewer->angles[YAW], viewer->angles[ROLL]}}, forward, right, up);
    if (cl.maxclients <= 1) v_view.origin += scr_ofsx.value * forward + scr_ofsy.value * right + scr_ofsz.value * up;
    BoundCamera(viewer->origin);

    // The weapon is placed before the punch, which therefore tilts the view and not the gun. Step
    // smoothing has to follow, because placing the weapon overwrites the origin that it shifts.
    PlaceViewModel(*viewer, forward, bob);
    WeaponPunch();
    SmoothSteps(*viewer);
    CL_SetCamera(v_view.origin, v_view.angles);
    if (chase_active.value != 0) Chase_PlaceCamera();
}

// Returns false, with nothing drawn, when there is no view entity or no world.
bool V_RenderView() {
    cliententity_t* viewer = ViewEntity();
    if (!viewer || !cl.worldmodel) return false;
    if (cl.intermission) {
        IntermissionView(*viewer);
    } else if (!cl.paused) {
        V_SetupView();
    }
    R_RenderView();
    // The frame set-up has just set the contents shift from the camera's leaf.
    V_UpdateBlend();
    return true;
}
