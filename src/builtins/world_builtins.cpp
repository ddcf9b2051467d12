/*
 * Implements script calls that place entities and probe the space around them. Calls that change
 * an entity's origin or box write the edict fields first and then relink it with SV_LinkEdict,
 * since the collision world does not follow a field write by itself. Queries go through SV_Move or
 * the world hull, or scan the edicts from number 1, leaving out the world at 0. The static
 * entities and ambient sounds are appended to arrays in `sv` that grow 128 entries at a time.
 */
#include "builtins/world_builtins.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "builtins/args.h"
#include "builtins/precache_builtins.h"
#include "core/console.h"
#include "core/entity_state.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "core/numbers.h"
#include "models/model.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/entity_state.h"
#include "server/hull_trace.h"
#include "server/precache.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

constexpr int FL_ONGROUND = 512;
constexpr int GROWTH = 128;
constexpr float DROP_DISTANCE = 256;
constexpr int CURRENT_LOWEST = -14;
constexpr int CURRENT_HIGHEST = -9;
constexpr float DAMAGE_AIM = 2;

edict_t* Self() {
    return PR_CheckedEdict(pr_globals[GLOBAL_SELF].i);
}

}  // namespace

// Checks the three axes before writing a field, so a backwards box is reported while the old one
// is still in place. Equal mins and maxs are accepted, which allows point-sized entities.
void PF_SetEntityBounds(edict_t* ed, const vec3_t& mins, const vec3_t& maxs) {
    for (int c = 0; c < 3; ++c)
        if (mins[c] > maxs[c]) PR_RaiseError("backwards mins/maxs");
    ED_SetVec(ed, FIELD_MINS, mins);
    ED_SetVec(ed, FIELD_MAXS, maxs);
    ED_SetVec(ed, FIELD_SIZE, vec3_t{{maxs[0] - mins[0], maxs[1] - mins[1], maxs[2] - mins[2]}});
    SV_LinkEdict(ed, false);
}

void PF_setorigin() {
    edict_t* ed = PF_Edict(0);
    ED_SetVec(ed, FIELD_ORIGIN, PF_Vector(1));
    SV_LinkEdict(ed, false);
}

void PF_setsize() {
    edict_t* ed = PF_Edict(0);
    PF_SetEntityBounds(ed, PF_Vector(1), PF_Vector(2));
}

void PF_setmodel() {
    edict_t* ed = PF_Edict(0);
    const char* name = PF_String(1);
    int index = PF_FindPrecache(sv.model_precache, MAX_MODELS, name);
    // With pr_checkextension at 0 an unknown model is an error. Otherwise it is added to the
    // precache table now, and the code below continues with the new index as if it had been found.
    if (index < 0) {
        if (pr_checkextension.value == 0) PR_RaiseError("no precache: %s", name);
        Con_Warning("PF_setmodel(\"%s\"): Model was not precached\n", name);
        index = SV_AddModelPrecache(PF_LevelCopy(name));
    }
    // The field refers to the precache table's string rather than the script's argument, so model
    // and modelindex describe the same table entry.
    ED_Int(ed, FIELD_MODEL) = PR_RegisterEngineString(sv.model_precache[index]);
    ED_Float(ed, FIELD_MODELINDEX) = static_cast<float>(index);
    const model_t* model = SV_GetModel(index);
    // Without a model at this index the entity shrinks to a point but is still relinked.
    if (!model) {
        PF_SetEntityBounds(ed, vec3_origin, vec3_origin);
        return;
    }
    if (model->modeltype == MODEL_BRUSH)
        PF_SetEntityBounds(ed, model->clipboundsmin, model->clipboundsmax);
    else
        PF_SetEntityBounds(ed, model->boundsmin, model->boundsmax);
}

// Moves self down to the first thing its box meets within 256 units. It returns 0 and leaves the
// entity as it was when the trace met nothing or lay entirely in solid.
void PF_droptofloor() {
    edict_t* ed = Self();
    const vec3_t origin = ED_Vec(ed, FIELD_ORIGIN);
    const vec3_t end{{origin[0], origin[1], origin[2] - DROP_DISTANCE}};
    const tracehit_t trace = SV_Move(origin, ED_Vec(ed, FIELD_MINS), ED_Vec(ed, FIELD_MAXS), end, MOVE_NORMAL, ed);
    if (trace.fraction == 1 || trace.allsolid) {
        PF_ReturnFloat(0);
        return;
    }
    ED_SetVec(ed, FIELD_ORIGIN, trace.endpos);
    SV_LinkEdict(ed, false);
    // Flags are stored as a float, so they pass through int to set one bit: 256 becomes 768, and
    // 768 stays 768.
    ED_Float(ed, FIELD_FLAGS) = static_cast<float>(FloatToInt<int>(ED_Float(ed, FIELD_FLAGS)) | FL_ONGROUND);
    // A trace without an entity makes the world the ground, so the field still refers to an edict.
    ED_Int(ed, FIELD_GROUNDENTITY) = EDICT_TO_PROG(trace.ent ? trace.ent : EDICT_NUM(0));
    PF_ReturnFloat(1);
}

void PF_ambientsound() {
    const char* sample = PF_String(1);
    const int index = PF_FindPrecache(sv.sound_precache, MAX_SOUNDS, sample);
    // Unlike a missing model, a missing sound just prints a line and adds nothing.
    if (index < 0) {
        Con_Printf("no precache: %s\n", sample);
        return;
    }
    if (sv.num_ambient_sounds == sv.max_ambient_sounds) {
        const int capacity = sv.max_ambient_sounds + GROWTH;
        void* grown = std::realloc(sv.ambient_sounds, sizeof(ambientsound_t) * static_cast<size_t>(capacity));
        if (!grown) PR_RaiseError("PF_ambientsound: out of memory");
        // Pointer and capacity change after the null check, because a failed realloc leaves the
        // old block valid and `sv` must keep pointing to it.
        sv.ambient_sounds = static_cast<ambientsound_t*>(grown);
        sv.max_ambient_sounds = capacity;
    }
    sv.ambient_sounds[sv.num_ambient_sounds++] = {PF_Vector(0), index, PF_Float(2), PF_Float(3)};
}

void PF_makestatic() {
    edict_t* ed = PF_Edict(0);
    if (sv.num_statics == sv.max_statics) {
        const int capacity = sv.max_statics + GROWTH;
        void* grown = std::realloc(sv.statics, sizeof(entitystate_t) * static_cast<size_t>(capacity));
        if (!grown) PR_RaiseError("PF_makestatic: out of memory");
        sv.statics = static_cast<entitystate_t*>(grown);
        sv.max_statics = capacity;
    }
    // Built directly in the first unused slot. A state whose alpha is 1 is not counted, so the
    // next call overwrites that slot; the entity is freed in both cases.
    SV_BuildEntityState(ed, &sv.statics[sv.num_statics]);
    if (sv.statics[sv.num_statics].alpha != 1) ++sv.num_statics;
    ED_MarkFree(ed);
}

void PF_SetTraceGlobals(const tracehit_t& trace) {
    pr_globals[GLOBAL_TRACE_ALLSOLID].f = static_cast<float>(trace.allsolid);
    pr_globals[GLOBAL_TRACE_STARTSOLID].f = static_cast<float>(trace.startsolid);
    pr_globals[GLOBAL_TRACE_FRACTION].f = trace.fraction;
    pr_globals[GLOBAL_TRACE_INWATER].f = static_cast<float>(trace.inwater);
    pr_globals[GLOBAL_TRACE_INOPEN].f = static_cast<float>(trace.inopen);
    for (int c = 0; c < 3; ++c) {
        pr_globals[GLOBAL_TRACE_ENDPOS + c].f = trace.endpos[c];
        pr_globals[GLOBAL_TRACE_PLANE_NORMAL + c].f = trace.plane.normal[c];
    }
    pr_globals[GLOBAL_TRACE_PLANE_DIST].f = trace.plane.dist;
    // Nothing hit is reported as the world, edict 0, so a script can follow trace_ent without a
    // null case.
    pr_globals[GLOBAL_TRACE_ENT].i = EDICT_TO_PROG(trace.ent ? trace.ent : EDICT_NUM(0));
}

void PF_traceline() {
    vec3_t start = PF_Vector(0);
    vec3_t end = PF_Vector(1);
    const int type = PF_FloatToInt(2);
    edict_t* ignore = PF_Edict(3);
    // Looks for NaN alone; infinite values pass on to SV_Move, unlike in PF_tracebox.
    const bool nan = std::isnan(start[0]) || std::isnan(start[1]) || std::isnan(start[2]) || std::isnan(end[0]) ||
                     std::isnan(end[1]) || std::isnan(end[2]);
    if (nan) {
        if (developer.value != 0)
            Con_Warning("NAN in traceline:\nv1(%f %f %f) v2(%f %f %f)\nentity %d\n", start[0], start[1], start[2],
                        end[0], end[1], end[2], NUM_FOR_EDICT(ignore));
        // One NaN in either point sends both to the origin, giving a trace of zero length. The
        // script's own arguments stay as they were.
        for (int c = 0; c < 3; ++c)
            if (std::isnan(start[c]) || std::isnan(end[c])) {
                start = vec3_origin;
                end = vec3_origin;
            }
    }
    PF_SetTraceGlobals(SV_Move(start, vec3_origin, vec3_origin, end, type, ignore));
}

void PF_pointcontents() {
    const model_t* world = pr_current_vm->worldmodel;
    // Tests hull 0 of the world model, so entities have no part in the answer. Without a world the
    // point counts as empty.
    int contents = world ? SV_HullPointContents(&world->cliphulls[0], world->cliphulls[0].firstclipnode, PF_Vector(0))
                         : CONTENT_EMPTY;
    // The current contents flow like water.
    if (contents >= CURRENT_LOWEST && contents <= CURRENT_HIGHEST) contents = CONTENT_WATER;
    PF_ReturnFloat(static_cast<float>(contents));
}

void PF_findradius() {
    const vec3_t origin = PF_Vector(0);
    const float radius = PF_Float(1);
    const float r2 = radius * radius;
    edict_t* chain = EDICT_NUM(0);
    for (int i = 1; i < pr_current_vm->num_edicts; ++i) {
        edict_t* ed = EDICT_NUM(i);
        if (ed->free || ED_Float(ed, FIELD_SOLID) == 0) continue;
        const vec3_t o = ED_Vec(ed, FIELD_ORIGIN);
        const vec3_t mins = ED_Vec(ed, FIELD_MINS);
        const vec3_t maxs = ED_Vec(ed, FIELD_MAXS);
        float d[3];
        // Measured to the middle of the box, not to the entity's origin: mins z -24 and maxs z 32
        // put the centre 4 above the origin.
        for (int c = 0; c < 3; ++c) d[c] = origin[c] - (o[c] + (mins[c] + maxs[c]) * 0.5f);
        const float x2 = d[0] * d[0];
        const float xy2 = x2 + d[1] * d[1];
        // Squared distances are compared with the squared radius, which needs no root. A centre
        // exactly at the radius is included.
        if (x2 > r2 || xy2 > r2 || xy2 + d[2] * d[2] > r2) continue;
        // Each match points to the one before it and becomes the new head, with the world ending
        // the list: matches 3, 7 and 9 give 9, 7, 3, 0. Earlier `chain` values of the matches are
        // overwritten.
        ED_Int(ed, FIELD_CHAIN) = EDICT_TO_PROG(chain);
        chain = ed;
    }
    PF_ReturnInt(EDICT_TO_PROG(chain));
}

// Tries a straight shot first and returns v_forward unchanged when it meets a valid target.
// Otherwise it looks for the visible target closest to the view direction and corrects the aim
// vertically.
void PF_aim() {
    edict_t* shooter = PF_Edict(0);
    const vec3_t forward{
        {pr_globals[GLOBAL_V_FORWARD].f, pr_globals[GLOBAL_V_FORWARD + 1].f, pr_globals[GLOBAL_V_FORWARD + 2].f}};
    const vec3_t origin = ED_Vec(shooter, FIELD_ORIGIN);
    const vec3_t start{{origin[0], origin[1], origin[2] + 20}};
    const float shooter_team = ED_Float(shooter, FIELD_TEAM);
    // A target needs takedamage 2. With teamplay on, a shooter whose team is above 0 also passes
    // over that same team.
    const auto may_aim_at = [&](edict_t* target) {
        return ED_Float(target, FIELD_TAKEDAMAGE) == DAMAGE_AIM &&
               (teamplay.value == 0 || shooter_team <= 0 || shooter_team != ED_Float(target, FIELD_TEAM));
    };
    const vec3_t end{{start[0] + forward[0] * 2048, start[1] + forward[1] * 2048, start[2] + forward[2] * 2048}};
    const tracehit_t direct = SV_Move(start, vec3_origin, vec3_origin, end, MOVE_NORMAL, shooter);
    if (direct.ent && may_aim_at(direct.ent)) {
        PF_ReturnVector(forward);
        return;
    }
    // The threshold is the cosine of the widest allowed angle, for example 0.93 for about 22
    // degrees, and rises to the dot product of each target accepted.
    float best = sv_aim.value;
    edict_t* chosen = nullptr;
    for (int i = 1; i < pr_current_vm->num_edicts; ++i) {
        edict_t* target = EDICT_NUM(i);
        if (target == shooter || !may_aim_at(target)) continue;
        const vec3_t o = ED_Vec(target, FIELD_ORIGIN);
        const vec3_t mins = ED_Vec(target, FIELD_MINS);
        const vec3_t maxs = ED_Vec(target, FIELD_MAXS);
        vec3_t centre, dir;
        for (int c = 0; c < 3; ++c) {
            centre[c] = o[c] + (mins[c] + maxs[c]) * 0.5f;
            dir[c] = centre[c] - start[c];
        }
        VectorNormalizeInPlace(dir);
        const float dot = DotProduct(dir, forward);
        // Tested before the trace, so that no trace is spent on a target worse than the best so
        // far. An equal one goes on, so the later edict wins a tie.
        if (dot < best) continue;
        const tracehit_t trace = SV_Move(start, vec3_origin, vec3_origin, centre, MOVE_NORMAL, shooter);
        // Something else standing in the line to the centre rules the target out.
        if (trace.ent == target) {
            best = dot;
            chosen = target;
        }
    }
    if (!chosen) {
        PF_ReturnVector(forward);
        return;
    }
    const vec3_t target_origin = ED_Vec(chosen, FIELD_ORIGIN);
    vec3_t d;
    for (int c = 0; c < 3; ++c) d[c] = target_origin[c] - origin[c];
    const float k = DotProduct(d, forward);
    // Heading is kept from v_forward and the slope comes from the target: forward (1, 0, 0) with
    // the target offset by (100, 10, 50) gives k 100 and (100, 0, 50), normalized to about (0.89,
    // 0, 0.45). The sideways 10 is not corrected.
    vec3_t result{{forward[0] * k, forward[1] * k, d[2]}};
    VectorNormalizeInPlace(result);
    PF_ReturnVector(result);
}
