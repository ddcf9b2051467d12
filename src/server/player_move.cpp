/*
 * Turns the current client's latest movement command into view angles and a new velocity; it never
 * changes the origin, which is left to the physics step. SV_ClientThink fills the shared `think`
 * state, then picks one path: water jump, free flight, swimming, or ground and air movement. The
 * helpers read that state and write velocity straight into the edict through its pointers, so they
 * must not run before it is filled.
 */
#include "server/player_move.h"

#include <cmath>

#include "core/host_state.h"
#include "core/numbers.h"
#include "server/edict_fields.h"
#include "server/hull_trace.h"
#include "server/physics.h"
#include "server/server.h"
#include "server/server_cvars.h"

namespace {

constexpr double PUNCH_DECAY = 10;
constexpr float ROLL_SCALE = 4;
constexpr float EDGE_PROBE_AHEAD = 16;
constexpr float EDGE_PROBE_DEPTH = 34;
constexpr float AIR_SPEED_CAP = 30;
constexpr float WATER_SINK = 60;
constexpr float WATER_SPEED_SCALE = 0.7f;
constexpr float NOCLIP_UP_SCALE = 2;

// What one player's move works with while it is applied.
struct thinkstate_t {
    // The three pointers below refer to the edict's own fields, so writing through them changes
    // the entity at once. The on-ground flag and the command are copies taken for this call.
    edict_t* ent;
    bool onground;
    float* origin;
    float* velocity;
    float* angles;
    movecommand_t cmd;
    vec3_t forward, right, up;
};

thinkstate_t think;

// Multiplies in double and rounds once at the end: 10 * 320 over a 0.01 s frame gives 32.
float FrameProduct(double a, double b) {
    return static_cast<float>(a * b * host_frametime);
}

void AddScaled(float* v, const vec3_t& dir, float scale) {
    for (int i = 0; i < 3; ++i) v[i] += scale * dir[i];
}

// Shortens the view kick at 10 units per second while keeping its direction. A length of 2 becomes
// 1.5 after 0.05 s, and it stops at 0 instead of swinging to the other side.
void DecayPunch(edict_t* ent) {
    vec3_t punch = ED_Vec(ent, FIELD_PUNCHANGLE);
    float length = VectorNormalizeInPlace(punch);
    length = static_cast<float>(length - PUNCH_DECAY * host_frametime);
    if (length < 0) length = 0;
    ED_SetVec(ent, FIELD_PUNCHANGLE, punch * length);
}

float RollFor(const vec3_t& angles, const vec3_t& velocity) {
    vec3_t forward, right, up;
    AnglesToVectors(angles, forward, right, up);
    float side = DotProduct(velocity, right);
    const float sign = side < 0 ? -1.0f : 1.0f;
    side = std::fabs(side);
    const float rollangle = cl_rollangle.value;
    // Grows linearly with sideways speed up to cl_rollspeed, then stays at cl_rollangle. With a
    // speed of 200 and an angle of 2, moving sideways at 100 gives 1. A cl_rollspeed of 0 takes
    // the second branch and is never a divisor.
    const float value = side < cl_rollspeed.value ? side * rollangle / cl_rollspeed.value : rollangle;
    return value * sign;
}

void GroundFriction() {
    float* vel = think.velocity;
    const float speed = std::sqrt(vel[0] * vel[0] + vel[1] * vel[1]);
    // A still player has no direction to probe, and the divisions by speed below need a non-zero
    // value.
    if (speed == 0) return;

    // Twice the friction at a ledge, so that a player does not slide off it.
    const vec3_t start{{think.origin[0] + vel[0] / speed * EDGE_PROBE_AHEAD,
                        think.origin[1] + vel[1] / speed * EDGE_PROBE_AHEAD,
                        think.origin[2] + ED_Vector(think.ent, FIELD_MINS)[2]}};
    vec3_t stop = start;
    stop[2] = start[2] - EDGE_PROBE_DEPTH;
    // Looks 16 units ahead along the motion, from foot height to 34 units down. A fraction of 1
    // means no floor was met, which is taken as a ledge.
    const tracehit_t trace = SV_Move(start, vec3_origin, vec3_origin, stop, MOVE_NOMONSTERS, think.ent);
    const float friction = trace.fraction == 1 ? sv_friction.value * sv_edgefriction.value : sv_friction.value;

    // Below sv_stopspeed the loss no longer shrinks with speed, so the player comes to a full
    // stop. With stopspeed 100, friction 4 and a 0.05 s frame, 320 drops by 64 to 256 and 50 drops
    // by 20 to 30.
    const float control = speed < sv_stopspeed.value ? sv_stopspeed.value : speed;
    float newspeed = static_cast<float>(speed - host_frametime * control * friction);
    if (newspeed < 0) newspeed = 0;
    newspeed /= speed;
    for (int i = 0; i < 3; ++i) vel[i] *= newspeed;
}

void Accelerate(float wishspeed, const vec3_t& wishdir) {
    const vec3_t vel{{think.velocity[0], think.velocity[1], think.velocity[2]}};
    // Only the speed already held along the wished direction counts. Wishing for 320 while moving
    // at 300 that way adds at most 20, and nothing is removed when already faster.
    const float addspeed = wishspeed - DotProduct(vel, wishdir);
    if (addspeed <= 0) return;
    float accelspeed = FrameProduct(sv_accelerate.value, wishspeed);
    if (accelspeed > addspeed) accelspeed = addspeed;
    AddScaled(think.velocity, wishdir, accelspeed);
}

// The cap of 30 limits the speed sought along the wished direction, while the rate still uses the
// full wish speed. From rest with wishspeed 320, sv_accelerate 10 and a 0.05 s frame, the rate
// allows 160 but 30 is added. The vector is taken by value because it is normalised here.
void AirAccelerate(float wishspeed, vec3_t wishveloc) {
    float wishspd = VectorNormalizeInPlace(wishveloc);
    if (wishspd > AIR_SPEED_CAP) wishspd = AIR_SPEED_CAP;
    const vec3_t vel{{think.velocity[0], think.velocity[1], think.velocity[2]}};
    const float addspeed = wishspd - DotProduct(vel, wishveloc);
    if (addspeed <= 0) return;
    float accelspeed = FrameProduct(sv_accelerate.value, wishspeed);
    if (accelspeed > addspeed) accelspeed = addspeed;
    AddScaled(think.velocity, wishveloc, accelspeed);
}

void SV_AirMove() {
    AnglesToVectors(ED_Vec(think.ent, FIELD_ANGLES), think.forward, think.right, think.up);
    float fmove = think.cmd.movevalues[0];
    const float smove = think.cmd.movevalues[1];
    // Just out of a teleporter: no walking back into it.
    if (pr_current_vm->time < ED_Float(think.ent, FIELD_TELEPORT_TIME) && fmove < 0) fmove = 0;

    const int movetype = ED_Movetype(think.ent);
    vec3_t wishvel;
    for (int i = 0; i < 2; ++i) wishvel[i] = think.forward[i] * fmove + think.right[i] * smove;
    // A walking player cannot push himself up or down; other movetypes use the command's vertical
    // part.
    wishvel[2] = movetype == MOVETYPE_WALK ? 0 : think.cmd.movevalues[2];

    vec3_t wishdir = wishvel;
    float wishspeed = VectorNormalizeInPlace(wishdir);
    if (wishspeed > sv_maxspeed.value) {
        // Both the vector and its length are scaled, because AirAccelerate measures the vector
        // again. The direction is unchanged, so wishdir stays valid.
        wishvel *= sv_maxspeed.value / wishspeed;
        wishspeed = sv_maxspeed.value;
    }
    if (movetype == MOVETYPE_NOCLIP) {
        // Noclip takes the wished velocity directly, with no friction or build-up.
        for (int i = 0; i < 3; ++i) think.velocity[i] = wishvel[i];
    } else if (think.onground) {
        GroundFriction();
        Accelerate(wishspeed, wishdir);
    } else {
        AirAccelerate(wishspeed, wishvel);
    }
}

void SV_WaterMove() {
    // Uses the view angles, not the body's, so looking down while moving forward swims down.
    AnglesToVectors(ED_Vec(think.ent, FIELD_V_ANGLE), think.forward, think.right, think.up);
    const vec3_t& move = think.cmd.movevalues;
    vec3_t wishvel;
    for (int i = 0; i < 3; ++i) wishvel[i] = think.forward[i] * move[0] + think.right[i] * move[1];
    // With no input at all the player drifts downwards.
    if (move[0] == 0 && move[1] == 0 && move[2] == 0)
        wishvel[2] -= WATER_SINK;
    else
        wishvel[2] += move[2];

    float wishspeed = VectorLength(wishvel);
    if (wishspeed > sv_maxspeed.value) {
        wishvel *= sv_maxspeed.value / wishspeed;
        wishspeed = sv_maxspeed.value;
    }
    // Applied after the cap: with sv_maxspeed 320, the fastest swim is 224.
    wishspeed *= WATER_SPEED_SCALE;

    float* vel = think.velocity;
    const float speed = std::sqrt(vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2]);
    float newspeed = 0;
    if (speed != 0) {
        // Water friction acts on all three axes and is proportional to speed: 200 becomes 160 with
        // friction 4 and a 0.05 s frame.
        newspeed = static_cast<float>(speed - host_frametime * speed * sv_friction.value);
        if (newspeed < 0) newspeed = 0;
        for (int i = 0; i < 3; ++i) vel[i] *= newspeed / speed;
    }
    if (wishspeed == 0) return;
    // Compares with the total remaining speed, not the part along the wish as on the ground, so a
    // fast swimmer must slow down before a new direction adds anything.
    const float addspeed = wishspeed - newspeed;
    if (addspeed <= 0) return;
    VectorNormalizeInPlace(wishvel);
    float accelspeed = FrameProduct(sv_accelerate.value, wishspeed);
    if (accelspeed > addspeed) accelspeed = addspeed;
    AddScaled(vel, wishvel, accelspeed);
}

// Out of the water onto a ledge: the push the game set up carries the player until it lands or time runs out.
bool WaterJump(edict_t* ent) {
    const int flags = ED_Flags(ent);
    if (!(flags & FL_WATERJUMP)) return false;
    // Even on the frame that ends the jump the push is applied and true returned; normal movement
    // resumes with the next call. Vertical velocity is left alone.
    if (pr_current_vm->time > ED_Float(ent, FIELD_TELEPORT_TIME) || ED_Float(ent, FIELD_WATERLEVEL) == 0) {
        ED_SetFlags(ent, flags & ~FL_WATERJUMP);
        ED_Float(ent, FIELD_TELEPORT_TIME) = 0;
    }
    think.velocity[0] = ED_Vector(ent, FIELD_MOVEDIR)[0];
    think.velocity[1] = ED_Vector(ent, FIELD_MOVEDIR)[1];
    return true;
}

void FreeFlight(edict_t* ent) {
    vec3_t forward, right, up;
    AnglesToVectors(ED_Vec(ent, FIELD_V_ANGLE), forward, right, up);
    const vec3_t& move = think.cmd.movevalues;
    vec3_t velocity = forward * move[0] + right * move[1];
    // Vertical input is doubled and added along the world's z axis, before the speed cap.
    velocity[2] += move[2] * NOCLIP_UP_SCALE;
    const float length = VectorLength(velocity);
    if (length > sv_maxspeed.value) velocity *= sv_maxspeed.value / length;
    ED_SetVec(ent, FIELD_VELOCITY, velocity);
}

}  // namespace

void SV_ClientThink() {
    edict_t* ent = current_player;
    const int movetype = ED_Movetype(ent);
    if (movetype == MOVETYPE_NONE) return;

    think.ent = ent;
    think.onground = ED_Flags(ent) & FL_ONGROUND;
    think.origin = ED_Vector(ent, FIELD_ORIGIN);
    think.velocity = ED_Vector(ent, FIELD_VELOCITY);
    think.angles = ED_Vector(ent, FIELD_ANGLES);

    DecayPunch(ent);
    // A dead player's view kick still fades, but the command no longer turns or moves him.
    if (ED_Float(ent, FIELD_HEALTH) <= 0) return;
    think.cmd = current_client->cmd;

    const vec3_t punch = ED_Vec(ent, FIELD_PUNCHANGLE);
    think.angles[ROLL] = RollFor(ED_Vec(ent, FIELD_ANGLES), ED_Vec(ent, FIELD_VELOCITY)) * ROLL_SCALE;
    // While the program forces the angles, pitch and yaw are left as it set them. Otherwise the
    // body tilts a third of the view, reversed: a view pitch of 30 without punch gives -10.
    if (ED_Float(ent, FIELD_FIXANGLE) == 0) {
        const float* v_angle = ED_Vector(ent, FIELD_V_ANGLE);
        think.angles[PITCH] = -(v_angle[PITCH] + punch[PITCH]) / 3;
        think.angles[YAW] = v_angle[YAW] + punch[YAW];
    }

    if (WaterJump(ent)) return;
    if (movetype == MOVETYPE_NOCLIP && sv_altnoclip.value != 0) {
        FreeFlight(ent);
        return;
    }
    // Level 2 is the waist-deep mark that SV_UpdateWaterLevel sets during the physics step.
    if (ED_Float(ent, FIELD_WATERLEVEL) >= 2 && movetype != MOVETYPE_NOCLIP)
        SV_WaterMove();
    else
        SV_AirMove();
}
