/*
 * Moves monsters by testing a whole step with box traces and then writing the origin directly.
 * SV_MoveToGoal either keeps the current heading or asks SV_PickChaseDirection for a new one; both
 * go through SV_StepInDirection, which turns the monster, tries SV_StepMove and links the edict
 * once at the end. SV_StepMove splits into a flying and a walking form, and a refused step leaves
 * the origin as it was. FL_PARTIALGROUND carries state between calls: it is set when a monster is
 * stuck without full footing and lets later steps leave an edge.
 */
#include "server/monster_move.h"

#include <cmath>
#include <cstdlib>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/random.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/hull_trace.h"
#include "server/physics.h"
#include "vm/kcvm.h"

namespace {

// A flyer aims to stay 30 to 40 units above its enemy's origin, correcting by 8 units a step: at
// 100 above it sinks, at 10 it rises, at 35 it holds its height.
constexpr float ENEMY_ABOVE = 40;
constexpr float ENEMY_BELOW = 30;
constexpr float HEIGHT_STEP = 8;
constexpr float AXIS_DEADZONE = 10;
// Lies outside [0, 360), so it cannot equal an angle from SV_AngleMod.
constexpr float NO_DIRECTION = -1;
constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180;

vec3_t Corner(const vec3_t& mins, const vec3_t& maxs, int x, int y, float z) {
    return {{x ? maxs[0] : mins[0], y ? maxs[1] : mins[1], z}};
}

// The edict a script entity field names; a value outside the block ends the frame.
edict_t* FollowedEdict(edict_t* ent, int field) {
    uint32_t number;
    if (!PR_EntityNumber(pr_current_vm, static_cast<uint32_t>(ED_Int(ent, field)), &number))
        Host_Error("NUM_FOR_EDICT: bad pointer");
    return EDICT_NUM(static_cast<int>(number));
}

// Edict 0 opens the block. An enemy field that names it means there is no enemy.
edict_t* World() {
    return reinterpret_cast<edict_t*>(pr_current_vm->edicts);
}

void Relink(edict_t* ent, bool relink) {
    if (relink) SV_LinkEdict(ent, true);
}

tracehit_t TraceBox(edict_t* ent, const vec3_t& start, const vec3_t& end) {
    return SV_Move(start, ED_Vec(ent, FIELD_MINS), ED_Vec(ent, FIELD_MAXS), end, MOVE_NORMAL, ent);
}

// The first attempt includes the height correction and the second is the plain move, in case the
// correction itself was what hit something.
bool FlyingStep(edict_t* ent, const vec3_t& move, bool relink) {
    const vec3_t oldorg = ED_Vec(ent, FIELD_ORIGIN);
    edict_t* enemy = FollowedEdict(ent, FIELD_ENEMY);
    for (int attempt = 0; attempt < 2; ++attempt) {
        vec3_t neworg = oldorg + move;
        if (attempt == 0 && enemy != World()) {
            const float dz = oldorg[2] - ED_Vector(enemy, FIELD_ORIGIN)[2];
            if (dz > ENEMY_ABOVE) neworg[2] -= HEIGHT_STEP;
            if (dz < ENEMY_BELOW) neworg[2] += HEIGHT_STEP;
        }
        const tracehit_t trace = TraceBox(ent, oldorg, neworg);
        if (trace.fraction == 1) {
            // A fish never leaves the water.
            if ((ED_Flags(ent) & FL_SWIM) && SV_PointContents(trace.endpos) == CONTENT_EMPTY) return false;
            ED_SetVec(ent, FIELD_ORIGIN, trace.endpos);
            Relink(ent, relink);
            return true;
        }
        // Without an enemy there was no correction, so a second attempt would repeat the same
        // trace.
        if (enemy == World()) return false;
    }
    return false;
}

// The box is lifted by STEP_HEIGHT at its destination and swept down twice that far, so one trace
// finds both a stair to climb and a drop to descend.
bool WalkingStep(edict_t* ent, const vec3_t& move, bool relink) {
    const vec3_t oldorg = ED_Vec(ent, FIELD_ORIGIN);
    vec3_t neworg = oldorg + move;
    neworg[2] += STEP_HEIGHT;
    vec3_t end = neworg;
    end[2] -= 2 * STEP_HEIGHT;

    tracehit_t trace = TraceBox(ent, neworg, end);
    if (trace.allsolid) return false;
    // The lifted box is stuck, perhaps under a low ceiling, so the sweep is tried again from the
    // unlifted height.
    if (trace.startsolid) {
        neworg[2] -= STEP_HEIGHT;
        trace = TraceBox(ent, neworg, end);
        if (trace.allsolid || trace.startsolid) return false;
    }
    const int flags = ED_Flags(ent);
    if (trace.fraction == 1) {
        if (!(flags & FL_PARTIALGROUND)) return false;  // it would walk off an edge
        ED_SetVec(ent, FIELD_ORIGIN, oldorg + move);
        Relink(ent, relink);
        // Nothing lies within reach below, so the monster is no longer on ground and can fall.
        ED_SetFlags(ent, ED_Flags(ent) & ~FL_ONGROUND);
        return true;
    }

    // SV_CheckGroundBelow reads the edict's origin, so the new position is written before it is
    // approved and taken back if the check fails.
    ED_SetVec(ent, FIELD_ORIGIN, trace.endpos);
    if (!SV_CheckGroundBelow(ent)) {
        // A monster already without full footing may stay at the new place and keeps the flag.
        if (flags & FL_PARTIALGROUND) {
            Relink(ent, relink);
            return true;
        }
        ED_SetVec(ent, FIELD_ORIGIN, oldorg);
        return false;
    }
    ED_SetFlags(ent, ED_Flags(ent) & ~FL_PARTIALGROUND);
    ED_Int(ent, FIELD_GROUNDENTITY) = EDICT_TO_PROG(trace.ent);
    Relink(ent, relink);
    return true;
}

// The reverse heading is refused here because SV_PickChaseDirection saves it for last.
bool TryDirection(edict_t* actor, float dir, float turnaround, float dist) {
    return dir != NO_DIRECTION && dir != turnaround && SV_StepInDirection(actor, dir, dist);
}

// Here dx is 0 or 180 and dy is 90 or 270. For example, 180 with 90 gives 135.
float Diagonal(float dx, float dy) {
    if (dx == 0) return dy == 90 ? 45 : 315;
    return dy == 90 ? 135 : 225;
}

bool RandomBit() {
    return COM_Rand() & 1;
}

// Compares the absolute boxes axis by axis. A gap of exactly `dist` still counts as close.
bool CloseEnough(edict_t* ent, edict_t* goal, float dist) {
    const float* goalmin = ED_Vector(goal, FIELD_ABSMIN);
    const float* goalmax = ED_Vector(goal, FIELD_ABSMAX);
    const float* absmin = ED_Vector(ent, FIELD_ABSMIN);
    const float* absmax = ED_Vector(ent, FIELD_ABSMAX);
    for (int i = 0; i < 3; ++i) {
        if (goalmin[i] > absmax[i] + dist) return false;
        if (goalmax[i] < absmin[i] - dist) return false;
    }
    return true;
}

}  // namespace

void SV_ChangeYaw(edict_t* ent) {
    float& yaw = ED_Vector(ent, FIELD_ANGLES)[1];
    const float current = SV_AngleMod(yaw);
    const float ideal = ED_Float(ent, FIELD_IDEAL_YAW);
    if (current == ideal) return;
    // The turn takes the shorter way round: from 350 to 10 the raw difference is -340, which
    // becomes +20 before the speed limit applies.
    float move = ideal - current;
    if (ideal > current) {
        if (move >= 180) move -= 360;
    } else if (move <= -180) {
        move += 360;
    }
    const float speed = ED_Float(ent, FIELD_YAW_SPEED);
    if (move > speed) move = speed;
    if (move < -speed) move = -speed;
    yaw = SV_AngleMod(double{current} + move);
}

float SV_AngleMod(double angle) {
    // Masking the integer wraps negative angles as well: -90 gives -16384, which masks to 49152,
    // or 270 degrees. Multiples of 45 fall exactly on the grid.
    return static_cast<float>((FloatToInt<int32_t>(angle * (65536.0 / 360.0)) & 65535) * (360.0 / 65536.0));
}

bool SV_CheckGroundBelow(edict_t* ent) {
    const vec3_t origin = ED_Vec(ent, FIELD_ORIGIN);
    const vec3_t mins = origin + ED_Vec(ent, FIELD_MINS);
    const vec3_t maxs = origin + ED_Vec(ent, FIELD_MAXS);

    bool all_solid = true;
    // The cheap test: solid one unit below all four corners settles the matter without a trace.
    for (int x = 0; x <= 1 && all_solid; ++x)
        for (int y = 0; y <= 1 && all_solid; ++y)
            if (SV_PointContents(Corner(mins, maxs, x, y, mins[2] - 1)) != CONTENT_SOLID) all_solid = false;
    if (all_solid) return true;

    vec3_t start{{(mins[0] + maxs[0]) * 0.5f, (mins[1] + maxs[1]) * 0.5f, mins[2]}};
    vec3_t stop = start;
    stop[2] = start[2] - 2 * STEP_HEIGHT;
    tracehit_t trace = SV_Move(start, vec3_origin, vec3_origin, stop, MOVE_NOMONSTERS, ent);
    if (trace.fraction == 1) return false;
    // The ground under the box's centre is the reference. Each corner must find ground at most
    // STEP_HEIGHT lower than this; higher ground passes.
    const float mid = trace.endpos[2];
    for (int x = 0; x <= 1; ++x)
        for (int y = 0; y <= 1; ++y) {
            start = Corner(mins, maxs, x, y, mins[2]);
            stop = start;
            stop[2] = start[2] - 2 * STEP_HEIGHT;
            trace = SV_Move(start, vec3_origin, vec3_origin, stop, MOVE_NOMONSTERS, ent);
            if (trace.fraction == 1 || mid - trace.endpos[2] > STEP_HEIGHT) return false;
        }
    return true;
}

bool SV_StepMove(edict_t* ent, const vec3_t& move, bool relink) {
    if (ED_Flags(ent) & (FL_FLY | FL_SWIM)) return FlyingStep(ent, move, relink);
    return WalkingStep(ent, move, relink);
}

bool SV_StepInDirection(edict_t* ent, float yaw, float dist) {
    ED_Float(ent, FIELD_IDEAL_YAW) = yaw;
    SV_ChangeYaw(ent);
    // The step follows the requested yaw, even when the yaw speed keeps the monster from facing it
    // yet.
    const double radians = yaw * DEG_TO_RAD;
    const vec3_t move{{static_cast<float>(std::cos(radians) * dist), static_cast<float>(std::sin(radians) * dist), 0}};
    const vec3_t oldorigin = ED_Vec(ent, FIELD_ORIGIN);
    bool moved = false;
    // Not linked here, since the origin may still be put back; the link below covers every
    // outcome.
    if (SV_StepMove(ent, move, false)) {
        // Still turning: it holds its place this step, yet counts as moving on.
        const float delta = ED_Vector(ent, FIELD_ANGLES)[1] - ED_Float(ent, FIELD_IDEAL_YAW);
        // A yaw of 350 against an ideal of 10 differs by 340, which is really 20, so the step
        // stands. A yaw of 180 against 90 puts the monster back.
        if (delta > 45 && delta < 315) ED_SetVec(ent, FIELD_ORIGIN, oldorigin);
        moved = true;
    }
    SV_LinkEdict(ent, true);
    return moved;
}

void SV_PickChaseDirection(edict_t* actor, edict_t* goal, float dist) {
    // The old heading is cut down to a multiple of 45: 100 becomes 90, with 270 as its reverse.
    const float olddir = SV_AngleMod(FloatToInt<int32_t>(ED_Float(actor, FIELD_IDEAL_YAW) / 45) * 45.0);
    const float turnaround = SV_AngleMod(double{olddir} - 180);

    const float deltax = ED_Vector(goal, FIELD_ORIGIN)[0] - ED_Vector(actor, FIELD_ORIGIN)[0];
    const float deltay = ED_Vector(goal, FIELD_ORIGIN)[1] - ED_Vector(actor, FIELD_ORIGIN)[1];
    float d[2];
    d[0] = deltax > AXIS_DEADZONE ? 0 : deltax < -AXIS_DEADZONE ? 180 : NO_DIRECTION;
    d[1] = deltay < -AXIS_DEADZONE ? 270 : deltay > AXIS_DEADZONE ? 90 : NO_DIRECTION;

    if (d[0] != NO_DIRECTION && d[1] != NO_DIRECTION) {
        const float diagonal = Diagonal(d[0], d[1]);
        if (diagonal != turnaround && SV_StepInDirection(actor, diagonal, dist)) return;
    }
    // The y axis goes first whenever its distance is larger, and otherwise half the time.
    if (RandomBit() || std::abs(FloatToInt<int32_t>(deltay)) > std::abs(FloatToInt<int32_t>(deltax))) {
        const float t = d[0];
        d[0] = d[1];
        d[1] = t;
    }
    if (TryDirection(actor, d[0], turnaround, dist)) return;
    if (TryDirection(actor, d[1], turnaround, dist)) return;
    if (olddir != NO_DIRECTION && SV_StepInDirection(actor, olddir, dist)) return;

    // The remaining headings are swept in a random order of rotation, so that blocked monsters do
    // not all favour one side.
    if (RandomBit()) {
        for (int tdir = 0; tdir <= 315; tdir += 45)
            if (TryDirection(actor, static_cast<float>(tdir), turnaround, dist)) return;
    } else {
        for (int tdir = 315; tdir >= 0; tdir -= 45)
            if (TryDirection(actor, static_cast<float>(tdir), turnaround, dist)) return;
    }
    if (turnaround != NO_DIRECTION && SV_StepInDirection(actor, turnaround, dist)) return;

    // Each failed attempt overwrote the ideal yaw, so the old heading is restored. Without full
    // footing, the flag lets WalkingStep take the monster off the edge next time.
    ED_Float(actor, FIELD_IDEAL_YAW) = olddir;
    if (!SV_CheckGroundBelow(actor)) ED_SetFlags(actor, ED_Flags(actor) | FL_PARTIALGROUND);
}

void SV_MoveToGoal() {
    edict_t* ent = PR_CheckedEdict(pr_globals[GLOBAL_SELF].i);
    edict_t* goal = FollowedEdict(ent, FIELD_GOALENTITY);
    const float dist = pr_globals[GLOBAL_PARM0].f;
    if (!(ED_Flags(ent) & (FL_ONGROUND | FL_FLY | FL_SWIM))) {
        pr_globals[GLOBAL_RETURN].f = 0;
        return;
    }
    if (FollowedEdict(ent, FIELD_ENEMY) != World() && CloseEnough(ent, goal, dist)) return;
    // Three times in four the present heading is tried first; a new direction is sought otherwise,
    // or when that step fails.
    if ((COM_Rand() & 3) != 1 && SV_StepInDirection(ent, ED_Float(ent, FIELD_IDEAL_YAW), dist)) return;
    SV_PickChaseDirection(ent, goal, dist);
}
