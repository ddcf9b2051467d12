/*
 * Lets scripts query the collision world: arguments are read from the call, then passed to
 * SV_Move, a relink or a leaf visibility lookup. Both traces leave their outcome in the trace
 * globals through PF_SetTraceGlobals, while the visibility test returns a float. Trace end points
 * and the starting state of a toss are checked for NaN and infinity before they reach SV_Move.
 */
#include "builtins/trace_builtins.h"

#include <cmath>

#include "builtins/args.h"
#include "builtins/world_builtins.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "models/model.h"
#include "models/visibility.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/hull_trace.h"
#include "server/physics.h"
#include "server/server_cvars.h"
#include "vm/interpreter.h"

namespace {

// 200 steps of 0.05 s follow a toss for at most 10 seconds; after that the last point reached is
// reported.
constexpr int TOSS_STEPS = 200;
constexpr float TOSS_STEP_TIME = 0.05f;

bool Finite(const vec3_t& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// A non-finite point is traced from the origin, and the script sees that in its argument.
void ZeroIfNotFinite(int arg, vec3_t* v) {
    if (Finite(*v)) return;
    *v = vec3_origin;
    for (int c = 0; c < 3; ++c) PF_Parm(arg)[c].f = 0;
}

void RepairedWhereNotFinite(vec3_t* v, const vec3_t& repaired) {
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite((*v)[c])) (*v)[c] = repaired[c];
}

// Speed lost to gravity in one step. A negative slot or a field of 0 counts as scale 1, so
// sv_gravity 800 gives 800 * 0.05 = 40 units per second. The 0.05 is the step time again and has
// to change together with TOSS_STEP_TIME.
float TossGravity(edict_t* ent) {
    const int slot = pr_current_vm->fields.gravity;
    const float scale = slot >= 0 && ED_Float(ent, slot) != 0 ? ED_Float(ent, slot) : 1;
    return static_cast<float>(static_cast<double>(sv_gravity.value) * 0.05 * scale);
}

}  // namespace

void PF_tracebox() {
    vec3_t start = PF_Vector(0);
    const vec3_t mins = PF_Vector(1);
    const vec3_t maxs = PF_Vector(2);
    vec3_t end = PF_Vector(3);
    const int type = PF_FloatToInt(4);
    edict_t* ignore = PF_Edict(5);
    if (developer.value != 0 && (!Finite(start) || !Finite(end)))
        Con_Warning("NAN in traceline:\nv1(%f %f %f) v2(%f %f %f)\nentity %d\n", start[0], start[1], start[2], end[0],
                    end[1], end[2], NUM_FOR_EDICT(ignore));
    // Zeroing comes after the warning, which would otherwise print zeros instead of the offending
    // values.
    ZeroIfNotFinite(0, &start);
    ZeroIfNotFinite(3, &end);
    PF_SetTraceGlobals(SV_Move(start, mins, maxs, end, type, ignore));
}

// The entity itself never moves; only its velocity and origin are repaired, as physics would.
void PF_tracetoss() {
    edict_t* ent = PF_Edict(0);
    const edict_t* ignore = PF_Edict(1);
    if (ent == EDICT_NUM(0)) Con_Warning("tracetoss: can not use world entity\n");
    const float step = TossGravity(ent);
    vec3_t origin = ED_Vec(ent, FIELD_ORIGIN);
    vec3_t velocity = ED_Vec(ent, FIELD_VELOCITY);
    SV_CheckVelocity(ent);
    // The flight keeps the values from before the repair, except where they are no numbers to fly with.
    RepairedWhereNotFinite(&origin, ED_Vec(ent, FIELD_ORIGIN));
    RepairedWhereNotFinite(&velocity, ED_Vec(ent, FIELD_VELOCITY));

    tracehit_t trace{};
    for (int i = 0; i < TOSS_STEPS; ++i) {
        velocity[2] -= step;
        const vec3_t end = origin + velocity * TOSS_STEP_TIME;
        trace = SV_Move(origin, ED_Vec(ent, FIELD_MINS), ED_Vec(ent, FIELD_MAXS), end, MOVE_NORMAL, ent);
        origin = trace.endpos;
        // Hitting `ignore` does not end the flight: the next step starts from the point of
        // contact.
        if (trace.fraction < 1 && trace.ent && trace.ent != ignore) break;
        const float speed = VectorLength(velocity);
        if (speed > sv_maxvelocity.value) velocity *= sv_maxvelocity.value / speed;
    }
    // The last step's fraction says nothing about the whole flight, so scripts get 0 whether or
    // not something was hit.
    trace.fraction = 0;
    trace.endpos = origin;
    PF_SetTraceGlobals(trace);
}

void PF_touchtriggers() {
    edict_t* ent = PF_ArgCount() >= 1 ? PF_Edict(0) : PR_CheckedEdict(pr_globals[GLOBAL_SELF].i);
    // The origin is set before the relink, so that triggers are tested at the new place.
    if (PF_ArgCount() >= 2) ED_SetVec(ent, FIELD_ORIGIN, PF_Vector(1));
    SV_LinkEdict(ent, true);
}

void PF_checkpvs() {
    const vec3_t viewpos = PF_Vector(0);
    const edict_t* ent = PF_Edict(1);
    const model_t* world = pr_current_vm->worldmodel;
    if (!world || world->loadstate != 0 || !world->nodelist) Sys_Error("Mod_PointInLeaf: bad model");
    const uint8_t* row = Mod_LeafVisibility(Mod_PointInLeaf(viewpos, world), world);
    for (int i = 0; i < ent->num_leafs; ++i) {
        const int leaf = ent->leafnums[i];
        // One bit per leaf, lowest bit first: leaf 13 is bit 5 of byte 1. An entity with no leafs
        // falls through to 0.
        if (row[leaf >> 3] & (1 << (leaf & 7))) {
            PF_ReturnFloat(1);
            return;
        }
    }
    PF_ReturnFloat(0);
}
