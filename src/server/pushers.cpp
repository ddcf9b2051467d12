/*
 * Runs a pusher on its own clock, `ltime`, which is set back when a push is undone.
 * SV_Physics_Push picks the time step and calls SV_PushMove, which puts the pusher at its
 * destination, then goes through the entities and shoves those it carries or overlaps. Each one's
 * old origin goes into a shared store first, so that a single blocked entity can undo the whole
 * push. The think runs last, once the clock has reached it.
 */
#include "server/pushers.h"

#include <vector>

#include "core/host_state.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/hull_trace.h"
#include "server/physics.h"
#include "server/slide_move.h"
#include "vm/interpreter.h"

namespace {

struct movedentity_t {
    edict_t* ent;
    vec3_t from;
};

// What every push in progress has moved, innermost last. A `blocked` or touch function may spawn entities or
// start another push, so each push owns the entries above the count it found and gives them back when done;
// the store keeps its size, so steady frames allocate nothing.
std::vector<movedentity_t> moved_store;

// Nested pushes end before the outer one goes on, so cutting the store back to `base` drops just
// the entries of this push.
struct MovedFrame {
    size_t base;
    MovedFrame() : base(moved_store.size()) {}
    ~MovedFrame() { moved_store.resize(base); }
    MovedFrame(const MovedFrame&) = delete;
    MovedFrame& operator=(const MovedFrame&) = delete;
};

bool PushesSolid(int solid) {
    return solid == SOLID_BSP || solid == SOLID_BBOX || solid == SOLID_SLIDEBOX;
}

bool OutsideBox(edict_t* check, const vec3_t& mins, const vec3_t& maxs) {
    const float* absmin = ED_Vector(check, FIELD_ABSMIN);
    const float* absmax = ED_Vector(check, FIELD_ABSMAX);
    for (int i = 0; i < 3; ++i)
        if (absmin[i] >= maxs[i] || mins[i] >= absmax[i]) return true;
    return false;
}

// A pusher with a negative skin is a body of liquid or the like: only its own hull says who is inside.
bool InsidePusher(edict_t* pusher, edict_t* check) {
    if (ED_Float(pusher, FIELD_SKIN) < 0) {
        const vec3_t origin = ED_Vec(check, FIELD_ORIGIN);
        return SV_ClipMoveToEntity(pusher, origin, ED_Vec(check, FIELD_MINS), ED_Vec(check, FIELD_MAXS), origin,
                                   TRACEMASK_NORMAL)
            .startsolid;
    }
    return SV_IsPositionBlocked(check);
}

// An entity standing on the pusher is taken without a box test; any other must overlap the
// destination box and then be found stuck there.
bool Carried(edict_t* pusher, edict_t* check, const vec3_t& mins, const vec3_t& maxs) {
    if ((ED_Flags(check) & FL_ONGROUND) && ED_Int(check, FIELD_GROUNDENTITY) == EDICT_TO_PROG(pusher)) return true;
    if (OutsideBox(check, mins, maxs)) return false;
    return InsidePusher(pusher, check);
}

// Moves `check` with the pusher out of the way; whether it is blocked where it ends up.
bool ShoveBlocked(edict_t* pusher, edict_t* check, const vec3_t& move) {
    const float solid = ED_Float(pusher, FIELD_SOLID);
    // Not solid for the moment, or the pusher, already at its destination, could stop the entity's
    // own move.
    ED_Float(pusher, FIELD_SOLID) = SOLID_NOT;
    SV_PushEntity(check, move);
    bool blocked = false;
    const bool liquid = ED_Float(pusher, FIELD_SKIN) < 0;
    // Liquid is tested before its solidity returns, so being inside it does not block; a solid
    // pusher is tested after, so an entity still inside it is blocked.
    if (liquid) blocked = SV_IsPositionBlocked(check);
    ED_Float(pusher, FIELD_SOLID) = solid;
    if (!liquid) blocked = SV_IsPositionBlocked(check);
    return blocked;
}

// Whether a blocked entity gives way anyway: a point entity stays put, and a corpse is flattened.
bool GivesWay(edict_t* check) {
    float* mins = ED_Vector(check, FIELD_MINS);
    float* maxs = ED_Vector(check, FIELD_MAXS);
    if (mins[0] == maxs[0]) return true;
    const int solid = ED_Solid(check);
    if (solid != SOLID_NOT && solid != SOLID_TRIGGER) return false;
    // A corpse box from (-16 -16 -24) to (16 16 32) shrinks to the point (0 0 -24), and the width
    // test above lets it pass from then on.
    mins[0] = mins[1] = 0;
    maxs[0] = maxs[1] = 0;
    maxs[2] = mins[2];
    return true;
}

void MoveBack(edict_t* pusher, const vec3_t& pushorig, double movetime, edict_t* check, size_t base) {
    // The last entry is the blocked entity's own, as any push started by a touch function has
    // removed its entries by now.
    ED_SetVec(check, FIELD_ORIGIN, moved_store.back().from);
    SV_LinkEdict(check, true);
    ED_SetVec(pusher, FIELD_ORIGIN, pushorig);
    SV_LinkEdict(pusher, false);
    ED_Float(pusher, FIELD_LTIME) = static_cast<float>(ED_Float(pusher, FIELD_LTIME) - movetime);
    if (ED_Int(pusher, FIELD_BLOCKED)) {
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(pusher);
        pr_globals[GLOBAL_OTHER].i = EDICT_TO_PROG(check);
        PR_ExecuteProgram(ED_Int(pusher, FIELD_BLOCKED));
    }
    for (size_t i = base; i < moved_store.size(); ++i) {
        ED_SetVec(moved_store[i].ent, FIELD_ORIGIN, moved_store[i].from);
        SV_LinkEdict(moved_store[i].ent, false);
    }
}

}  // namespace

void SV_PushMove(edict_t* pusher, double movetime) {
    const vec3_t velocity = ED_Vec(pusher, FIELD_VELOCITY);
    float& ltime = ED_Float(pusher, FIELD_LTIME);
    // A pusher at rest still needs its clock advanced, or its think would not fall due.
    if (velocity == vec3_origin) {
        ltime = static_cast<float>(ltime + movetime);
        return;
    }
    vec3_t move;
    for (int i = 0; i < 3; ++i) move[i] = static_cast<float>(velocity[i] * movetime);
    const vec3_t mins = ED_Vec(pusher, FIELD_ABSMIN) + move;
    const vec3_t maxs = ED_Vec(pusher, FIELD_ABSMAX) + move;
    const vec3_t pushorig = ED_Vec(pusher, FIELD_ORIGIN);
    ED_SetVec(pusher, FIELD_ORIGIN, pushorig + move);
    ltime = static_cast<float>(ltime + movetime);
    SV_LinkEdict(pusher, false);

    const MovedFrame frame;
    // The count is read again on each pass, so entities spawned during the push are visited too;
    // slot 0, the world, is left out.
    for (int e = 1; e < pr_current_vm->num_edicts; ++e) {
        edict_t* check = EDICT_NUM(e);
        if (check->free) continue;
        const int movetype = ED_Movetype(check);
        if (movetype == MOVETYPE_PUSH || movetype == MOVETYPE_NONE || movetype == MOVETYPE_NOCLIP) continue;
        if (!Carried(pusher, check, mins, maxs)) continue;

        if (movetype != MOVETYPE_WALK) ED_SetFlags(check, ED_Flags(check) & ~FL_ONGROUND);
        moved_store.push_back({check, ED_Vec(check, FIELD_ORIGIN)});
        if (!PushesSolid(ED_Solid(pusher))) continue;
        if (!ShoveBlocked(pusher, check, move) || GivesWay(check)) continue;
        MoveBack(pusher, pushorig, movetime, check, frame.base);
        return;
    }
}

void SV_Physics_Push(edict_t* ent) {
    const float oldltime = ED_Float(ent, FIELD_LTIME);
    const float thinktime = ED_Float(ent, FIELD_NEXTTHINK);
    double movetime;
    if (oldltime + host_frametime > thinktime) {
        // With the clock at 2.0, a think at 2.05 and a frame of 0.1, the step is 0.05. A think
        // time already past, such as 0, gives a step of 0, and the pusher stays put.
        movetime = static_cast<double>(thinktime) - oldltime;
        if (movetime < 0) movetime = 0;
    } else {
        movetime = host_frametime;
    }
    if (movetime != 0) SV_PushMove(ent, movetime);

    // After an undone push the clock is back at its old value, so the think waits for a later
    // frame.
    if (thinktime > oldltime && thinktime <= ED_Float(ent, FIELD_LTIME)) {
        // Cleared before the call, so that the think can set its own next time.
        ED_Float(ent, FIELD_NEXTTHINK) = 0;
        pr_globals[GLOBAL_TIME].f = static_cast<float>(pr_current_vm->time);
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(ent);
        pr_globals[GLOBAL_OTHER].i = EDICT_TO_PROG(EDICT_NUM(0));
        PR_ExecuteProgram(ED_Int(ent, FIELD_THINK));
    }
}
