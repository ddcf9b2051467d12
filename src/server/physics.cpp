/*
 * Advances the active VM by one frame: SV_Physics picks a mode, runs the program's start-of-frame
 * function, then walks the edicts in index order and adds the frame time last, so thinks and moves
 * see the time at the frame's start. On the server the client slots go through SV_Physics_client
 * and MoveClient, other edicts through PhysicsByMovetype. Program code can run inside most of
 * these steps and may free the edict at hand, which is why SV_RunThink and MoveClient return
 * whether it survived. Arguments reach the program through shared globals (time, self, other), so
 * they are set again right before a call.
 */
#include "server/physics.h"

#include <cmath>

#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/pushers.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "server/slide_move.h"
#include "server/sounds.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

constexpr int CURRENT_LOWEST = -14;
constexpr int CURRENT_HIGHEST = -9;
// Think intervals that scale to these are close enough to 0.1 s for clients to assume it.
constexpr int DEFAULT_INTERVAL_LOW = 25;
// A 0.1 s interval scales to 0.1 * 255 = 25.5, which float error can round either way, so both
// neighbours count as the default.
constexpr int DEFAULT_INTERVAL_HIGH = 26;
constexpr float BOUNCE_OVERBOUNCE = 1.5f;
constexpr float BOUNCE_STOP_SPEED = 60;
constexpr float FLOOR_NORMAL_Z = 0.7f;

enum : int { PHYSICS_TIME_ONLY = 0, PHYSICS_THINK_ONLY = 1, PHYSICS_FULL = 2 };

edict_t* World() {
    return reinterpret_cast<edict_t*>(pr_current_vm->edicts);
}

void SetTimeGlobal(double time) {
    pr_globals[GLOBAL_TIME].f = static_cast<float>(time);
}

// Runs a program global's function for `self`, when the program has one.
void RunForSelf(int global, edict_t* self) {
    // Zero means the program does not define the function.
    const int32_t function = pr_globals[global].i;
    if (!function) return;
    // A think that ran earlier in the frame may have left its own, slightly later time in the
    // global.
    SetTimeGlobal(pr_current_vm->time);
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(self);
    PR_ExecuteProgram(function);
}

// The server's program, whose first edicts after the world are the players.
bool IsServerVM() {
    return pr_current_vm->kind == KCVM_SERVER;
}

// The program's own physics_mode global wins when it declares one. Without it a client-side
// program only has its clock advanced, and other VMs get full physics. SV_Physics treats values
// other than 0 and 1 as full.
int PhysicsMode() {
    const kcvalue_t* mode = pr_current_vm->extglobals.physics_mode;
    if (mode) return FloatToInt<int>(mode->f);
    return pr_current_vm->kind == KCVM_CLIENT ? PHYSICS_TIME_ONLY : PHYSICS_FULL;
}

void AdvanceTime() {
    // Freezing stops the server's clock as well, so pending thinks do not come due while the cvar
    // is set.
    if (IsServerVM() && sv_freezenonclients.value != 0) return;
    pr_current_vm->time += host_frametime;
}

bool IsTossGroup(int movetype) {
    return movetype == MOVETYPE_TOSS || movetype == MOVETYPE_TOSS_ALT || movetype == MOVETYPE_BOUNCE ||
           movetype == MOVETYPE_FLY || movetype == MOVETYPE_FLYMISSILE;
}

// An unknown movetype ends the game. MOVETYPE_WALK is among these, because walking is handled in
// MoveClient for client slots.
void PhysicsByMovetype(edict_t* ent) {
    const int movetype = ED_Movetype(ent);
    if (movetype == MOVETYPE_PUSH)
        SV_Physics_Push(ent);
    else if (movetype == MOVETYPE_NONE)
        SV_RunThink(ent);
    else if (movetype == MOVETYPE_NOCLIP)
        SV_Physics_Noclip(ent);
    else if (movetype == MOVETYPE_STEP)
        SV_Physics_Step(ent);
    else if (IsTossGroup(movetype))
        SV_Physics_Toss(ent);
    else
        Host_EndGame("SV_Physics: bad movetype %i", movetype);
}

int EntitiesToProcess() {
    // The world is edict 0 and the players are edicts 1 to maxclients, so with 8 slots the loop
    // stops before edict 9.
    if (IsServerVM() && sv_freezenonclients.value != 0) return svs.maxclients + 1;
    return pr_current_vm->num_edicts;
}

void RunStartFrame() {
    const int32_t function = pr_globals[GLOBAL_STARTFRAME].i;
    if (!function) return;
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(World());
    pr_globals[GLOBAL_OTHER].i = EDICT_TO_PROG(World());
    SetTimeGlobal(pr_current_vm->time);
    PR_ExecuteProgram(function);
}

// The player movetypes that think first and move afterwards; false when the think freed the player.
bool MoveClient(edict_t* ent, int movetype) {
    switch (movetype) {
        case MOVETYPE_NONE: return SV_RunThink(ent);
        case MOVETYPE_WALK:
            if (!SV_RunThink(ent)) return false;
            // Gravity is left out when the player is at least waist deep or in a water jump. The
            // water level is refreshed first because this test and the later player move depend on
            // it.
            if (!SV_UpdateWaterLevel(ent) && !(ED_Flags(ent) & FL_WATERJUMP)) SV_ApplyGravity(ent);
            SV_CheckStuck(ent);
            SV_WalkMove(ent);
            return true;
        case MOVETYPE_FLY:
            if (!SV_RunThink(ent)) return false;
            SV_FlyMove(ent, host_frametime, nullptr);
            return true;
        case MOVETYPE_NOCLIP: {
            if (!SV_RunThink(ent)) return false;
            float* origin = ED_Vector(ent, FIELD_ORIGIN);
            const float* velocity = ED_Vector(ent, FIELD_VELOCITY);
            for (int i = 0; i < 3; ++i) origin[i] = static_cast<float>(origin[i] + host_frametime * velocity[i]);
            return true;
        }
        case MOVETYPE_TOSS:
        case MOVETYPE_TOSS_ALT:
        // SV_Physics_Toss runs the think itself, so running it here too would think twice.
        // Survival is read from the edict afterwards.
        case MOVETYPE_BOUNCE: SV_Physics_Toss(ent); return !ent->free;
        default: Host_EndGame("SV_Physics_client: bad movetype %i", movetype);
    }
}

void StartEntitySound(edict_t* ent, const char* sample) {
    // The client-side program's edicts are unknown to the server's clients.
    if (!IsServerVM()) return;
    SV_StartSound(ent, nullptr, 0, sample, 255, 1);
}

int WaterAt(const vec3_t& p) {
    return SV_PointContents(p) <= CONTENT_WATER;
}

}  // namespace

int ED_Flags(edict_t* ed) {
    return FloatToInt<int>(ED_Float(ed, FIELD_FLAGS));
}

void ED_SetFlags(edict_t* ed, int flags) {
    ED_Float(ed, FIELD_FLAGS) = static_cast<float>(flags);
}

int ED_Movetype(edict_t* ed) {
    return FloatToInt<int>(ED_Float(ed, FIELD_MOVETYPE));
}

int ED_Solid(edict_t* ed) {
    return FloatToInt<int>(ED_Float(ed, FIELD_SOLID));
}

int SV_PointContents(const vec3_t& p) {
    // Hull 0 of the world model alone is tested, so the contents of other brush models do not show
    // up here.
    const cliphull_t* hull = &pr_current_vm->worldmodel->cliphulls[0];
    const int contents = SV_HullPointContents(hull, hull->firstclipnode, p);
    // The six values from -14 to -9 become plain water, so callers that store the result as a
    // watertype never see a current.
    if (contents >= CURRENT_LOWEST && contents <= CURRENT_HIGHEST) return CONTENT_WATER;
    return contents;
}

void SV_Physics() {
    const int mode = PhysicsMode();
    if (mode == PHYSICS_TIME_ONLY) {
        pr_current_vm->time += host_frametime;
        return;
    }
    if (mode == PHYSICS_THINK_ONLY) {
        // Nothing moves in this mode: thinks run, then time advances, and sv_freezenonclients is
        // not consulted.
        for (int i = 0; i < pr_current_vm->num_edicts; ++i) {
            edict_t* ent = EDICT_NUM(i);
            if (!ent->free) SV_RunThink(ent);
        }
        pr_current_vm->time += host_frametime;
        return;
    }

    RunStartFrame();
    const bool players = IsServerVM();
    // The bound is read again on each pass, so edicts that a think or touch appends to the list
    // during the loop are processed in this same frame.
    for (int i = 0; i < EntitiesToProcess(); ++i) {
        edict_t* ent = EDICT_NUM(i);
        if (ent->free) continue;
        // While the program's force_retouch counter is non-zero, entities are relinked even if
        // they do not move, so contacts are noticed again.
        if (pr_globals[GLOBAL_FORCE_RETOUCH].f != 0) SV_LinkEdict(ent, true);
        if (players && i >= 1 && i <= svs.maxclients)
            SV_Physics_client(ent, i);
        else
            PhysicsByMovetype(ent);
    }
    // Counted down once per frame, not per entity: a value of 2 relinks during two frames.
    if (pr_globals[GLOBAL_FORCE_RETOUCH].f != 0) pr_globals[GLOBAL_FORCE_RETOUCH].f -= 1;
    AdvanceTime();
}

// Order matters: the pre-think may change velocity or movetype, so the velocity is checked and the
// movetype read after it. The post-think runs once the player is linked at its new place, and is
// skipped when the think freed the player.
void SV_Physics_client(edict_t* ent, int number) {
    if (!svs.clients[number - 1].active) return;
    RunForSelf(GLOBAL_PLAYERPRETHINK, ent);
    SV_CheckVelocity(ent);
    if (!MoveClient(ent, ED_Movetype(ent))) return;
    SV_LinkEdict(ent, true);
    RunForSelf(GLOBAL_PLAYERPOSTTHINK, ent);
}

// Returns true when no think is due. At time 10.00 with a 0.05 s frame, a nextthink of 10.03 runs
// now with the time global at 10.03, one of 9.50 runs as if at 10.00, and one of 10.20 waits.
bool SV_RunThink(edict_t* ent) {
    const double now = pr_current_vm->time;
    double thinktime = ED_Float(ent, FIELD_NEXTTHINK);
    if (thinktime <= 0 || thinktime > now + host_frametime) return true;
    if (thinktime < now) thinktime = now;
    const float oldframe = ED_Float(ent, FIELD_FRAME);

    // Cleared before the call so that the think can schedule the next one; clearing it afterwards
    // would erase that request.
    ED_Float(ent, FIELD_NEXTTHINK) = 0;
    SetTimeGlobal(thinktime);
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(ent);
    pr_globals[GLOBAL_OTHER].i = EDICT_TO_PROG(World());
    PR_ExecuteProgram(ED_Int(ent, FIELD_THINK));

    // Tells clients how far ahead to interpolate when the entity animates at an unusual pace.
    ent->sendinterval = 0;
    const float nextthink = ED_Float(ent, FIELD_NEXTTHINK);
    // Steppers qualify even with an unchanged frame; other entities need a new animation frame. A
    // freed edict or one with no next think keeps sendinterval at 0.
    if (!ent->free && nextthink != 0 && (ED_Movetype(ent) == MOVETYPE_STEP || ED_Float(ent, FIELD_FRAME) != oldframe)) {
        // Measured from the time the think ran at, in 1/255 s. A next think 0.05 s ahead gives
        // 12.75, rounded to 13, and is flagged; one 2 s ahead gives 510, outside the byte range,
        // and is not.
        const int interval = FloatToInt<int>(std::round((nextthink - thinktime) * 255));
        if (interval >= 0 && interval <= 255 && interval != DEFAULT_INTERVAL_LOW && interval != DEFAULT_INTERVAL_HIGH)
            ent->sendinterval = 1;
    }
    return !ent->free;
}

// Contact can happen while another program function is running, so self and other are saved and
// put back for that caller. Each side needs a touch function and a solid other than SOLID_NOT,
// tested just before its own call.
void SV_Impact(edict_t* a, edict_t* b) {
    const int32_t oldself = pr_globals[GLOBAL_SELF].i;
    const int32_t oldother = pr_globals[GLOBAL_OTHER].i;
    SetTimeGlobal(pr_current_vm->time);
    if (ED_Int(a, FIELD_TOUCH) && ED_Solid(a) != SOLID_NOT) {
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(a);
        pr_globals[GLOBAL_OTHER].i = EDICT_TO_PROG(b);
        PR_ExecuteProgram(ED_Int(a, FIELD_TOUCH));
    }
    if (ED_Int(b, FIELD_TOUCH) && ED_Solid(b) != SOLID_NOT) {
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(b);
        pr_globals[GLOBAL_OTHER].i = EDICT_TO_PROG(a);
        PR_ExecuteProgram(ED_Int(b, FIELD_TOUCH));
    }
    pr_globals[GLOBAL_SELF].i = oldself;
    pr_globals[GLOBAL_OTHER].i = oldother;
}

void SV_CheckVelocity(edict_t* ent) {
    float* velocity = ED_Vector(ent, FIELD_VELOCITY);
    float* origin = ED_Vector(ent, FIELD_ORIGIN);
    const float limit = sv_maxvelocity.value;
    for (int i = 0; i < 3; ++i) {
        // Runs before the clamp, so an infinite component becomes 0 instead of the limit.
        if (!std::isfinite(velocity[i])) {
            Con_Printf("Got a NaN velocity on %s\n", PR_GetString(ED_Int(ent, FIELD_CLASSNAME)));
            velocity[i] = 0;
        }
        if (!std::isfinite(origin[i])) {
            Con_Printf("Got a NaN origin on %s\n", PR_GetString(ED_Int(ent, FIELD_CLASSNAME)));
            origin[i] = 0;
        }
        // The limit applies per axis, not to the length: with a limit of 2000, a velocity of
        // (2000, 2000, 0) passes unchanged.
        if (velocity[i] > limit)
            velocity[i] = limit;
        else if (velocity[i] < -limit)
            velocity[i] = -limit;
    }
}

void SV_ApplyGravity(edict_t* ent) {
    double factor = 1;
    const int slot = pr_current_vm->fields.gravity;
    // The gravity field is optional: a negative slot means the program lacks it, and 0 in the
    // field means unset, so both use a factor of 1. With sv_gravity 800, factor 0.5 and a 0.05 s
    // frame, vz drops by 20.
    if (slot >= 0 && ED_Float(ent, slot) != 0) factor = ED_Float(ent, slot);
    float& vz = ED_Vector(ent, FIELD_VELOCITY)[2];
    vz = static_cast<float>(vz - factor * sv_gravity.value * host_frametime);
}

// Probes three heights upwards and stops at the first dry one. For a box from -24 to 32 with a
// view offset of 22, they lie at -23, +4 and +22 from the origin, giving levels 1, 2 and 3.
// Watertype comes from the lowest probe.
bool SV_UpdateWaterLevel(edict_t* ent) {
    const vec3_t origin = ED_Vec(ent, FIELD_ORIGIN);
    const float minz = ED_Vector(ent, FIELD_MINS)[2];
    const float maxz = ED_Vector(ent, FIELD_MAXS)[2];
    vec3_t point = origin;
    point[2] = origin[2] + minz + 1;
    float& level = ED_Float(ent, FIELD_WATERLEVEL);
    float& type = ED_Float(ent, FIELD_WATERTYPE);
    level = 0;
    type = CONTENT_EMPTY;
    const int contents = SV_PointContents(point);
    if (contents <= CONTENT_WATER) {
        type = static_cast<float>(contents);
        level = 1;
        point[2] = origin[2] + (minz + maxz) * 0.5f;
        if (WaterAt(point)) {
            level = 2;
            point[2] = origin[2] + ED_Vector(ent, FIELD_VIEW_OFS)[2];
            if (WaterAt(point)) level = 3;
        }
    }
    return level > 1;
}

void SV_CheckWaterTransition(edict_t* ent) {
    const int contents = SV_PointContents(ED_Vec(ent, FIELD_ORIGIN));
    float& type = ED_Float(ent, FIELD_WATERTYPE);
    float& level = ED_Float(ent, FIELD_WATERLEVEL);
    // A type of 0 means the entity has not been classified yet, so the first call records the
    // contents without a splash.
    if (type == 0) {
        type = static_cast<float>(contents);
        level = 1;
        return;
    }
    if (contents <= CONTENT_WATER) {
        if (type == static_cast<float>(CONTENT_EMPTY)) StartEntitySound(ent, "misc/h2ohit1.wav");
        type = static_cast<float>(contents);
        level = 1;
    } else {
        if (type != static_cast<float>(CONTENT_EMPTY)) StartEntitySound(ent, "misc/h2ohit1.wav");
        type = CONTENT_EMPTY;
        level = static_cast<float>(contents);
    }
}

void SV_Physics_Toss(edict_t* ent) {
    if (!SV_RunThink(ent)) return;
    // A resting entity still thinks but does not move until something clears the flag.
    if (ED_Flags(ent) & FL_ONGROUND) return;
    SV_CheckVelocity(ent);
    const int movetype = ED_Movetype(ent);
    if (movetype != MOVETYPE_FLY && movetype != MOVETYPE_FLYMISSILE) SV_ApplyGravity(ent);

    float* angles = ED_Vector(ent, FIELD_ANGLES);
    const float* avelocity = ED_Vector(ent, FIELD_AVELOCITY);
    for (int i = 0; i < 3; ++i) angles[i] = static_cast<float>(angles[i] + host_frametime * avelocity[i]);
    vec3_t push = ED_Vec(ent, FIELD_VELOCITY);
    for (int i = 0; i < 3; ++i) push[i] = static_cast<float>(push[i] * host_frametime);
    const tracehit_t trace = SV_PushEntity(ent, push);
    // A fraction of 1 means nothing was hit. The touch functions run by the push may also have
    // freed the entity, so its fields are left alone then.
    if (trace.fraction == 1 || ent->free) return;

    const float overbounce = movetype == MOVETYPE_BOUNCE ? BOUNCE_OVERBOUNCE : 1.0f;
    const vec3_t velocity = SV_ClipVelocityToPlane(ED_Vec(ent, FIELD_VELOCITY), trace.plane.normal, overbounce);
    ED_SetVec(ent, FIELD_VELOCITY, velocity);
    // Only surfaces with a normal z above 0.7 count as floor. After clipping, a bouncing entity
    // with an upward speed of 50 comes to rest, while one with 80 keeps going; other movetypes
    // rest on first floor contact.
    if (trace.plane.normal[2] > FLOOR_NORMAL_Z && (velocity[2] < BOUNCE_STOP_SPEED || movetype != MOVETYPE_BOUNCE)) {
        ED_SetFlags(ent, ED_Flags(ent) | FL_ONGROUND);
        ED_Int(ent, FIELD_GROUNDENTITY) = EDICT_TO_PROG(trace.ent);
        ED_SetVec(ent, FIELD_VELOCITY, vec3_origin);
        ED_SetVec(ent, FIELD_AVELOCITY, vec3_origin);
    }
    SV_CheckWaterTransition(ent);
}

void SV_Physics_Step(edict_t* ent) {
    if (!(ED_Flags(ent) & (FL_ONGROUND | FL_FLY | FL_SWIM))) {
        // Taken before the move, which changes the velocity on landing. With sv_gravity 800 the
        // sound needs a fall faster than 80 units per second.
        const bool hitsound = ED_Vector(ent, FIELD_VELOCITY)[2] < sv_gravity.value * -0.1f;
        SV_ApplyGravity(ent);
        SV_CheckVelocity(ent);
        SV_FlyMove(ent, host_frametime, nullptr);
        SV_LinkEdict(ent, true);
        // The on-ground flag was clear on entry to this branch, so finding it set means the entity
        // landed during this step.
        if ((ED_Flags(ent) & FL_ONGROUND) && hitsound) StartEntitySound(ent, "demon/dland2.wav");
    }
    SV_RunThink(ent);
    SV_CheckWaterTransition(ent);
}

void SV_Physics_Noclip(edict_t* ent) {
    if (!SV_RunThink(ent)) return;
    float* angles = ED_Vector(ent, FIELD_ANGLES);
    float* origin = ED_Vector(ent, FIELD_ORIGIN);
    const float* avelocity = ED_Vector(ent, FIELD_AVELOCITY);
    const float* velocity = ED_Vector(ent, FIELD_VELOCITY);
    for (int i = 0; i < 3; ++i) {
        angles[i] = static_cast<float>(angles[i] + host_frametime * avelocity[i]);
        origin[i] = static_cast<float>(origin[i] + host_frametime * velocity[i]);
    }
    // Nothing is traced on this path, and unlike the other movers it passes false to the link.
    SV_LinkEdict(ent, false);
}
