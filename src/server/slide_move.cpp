/*
 * Moves an edict's box by tracing it through the world and writing the result back to its origin
 * and velocity fields. SV_FlyMove is the core: it traces, advances, clips the velocity against
 * what it hit and repeats with the time left. SV_WalkMove runs it once from where the player
 * stands and, when a wall gets in the way, again from a raised start, then presses the player down
 * and keeps the raised result only if it lands on a floor. The functions pass state through the
 * edict's fields, so the order of their writes matters.
 */
#include "server/slide_move.h"

#include <cmath>

#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/physics.h"
#include "server/server_cvars.h"

namespace {

constexpr int MAX_BUMPS = 4;
constexpr int MAX_CLIP_PLANES = 5;
constexpr float FLOOR_NORMAL_Z = 0.7f;
constexpr float STOP_EPSILON = 0.1f;
constexpr float NUDGE_STUCK = 0.03125f;
constexpr float NUDGE_FREED = 4;
constexpr double NUDGE_TIME = 0.1;
constexpr int UNSTICK_HEIGHTS = 18;

vec3_t Velocity(edict_t* ent) {
    return ED_Vec(ent, FIELD_VELOCITY);
}

vec3_t Origin(edict_t* ent) {
    return ED_Vec(ent, FIELD_ORIGIN);
}

void SetOrigin(edict_t* ent, const vec3_t& origin) {
    ED_SetVec(ent, FIELD_ORIGIN, origin);
}

vec3_t Horizontal(const vec3_t& v) {
    return {{v[0], v[1], 0}};
}

// The velocity along the first of the planes whose clip leaves it clear of all the others; false when none
// does.
bool SlideAlongPlanes(const vec3_t& base, const vec3_t* planes, int count, vec3_t* out) {
    for (int i = 0; i < count; ++i) {
        // Every try starts again from `base`, not from the last clipped result. With base (100,
        // 50, 0) and walls (-1, 0, 0) and (0, -1, 0), the first clip gives (0, 50, 0), which still
        // runs into the second wall, and the second gives (100, 0, 0), which runs into the first,
        // so the answer is false.
        const vec3_t clipped = SV_ClipVelocityToPlane(base, planes[i], 1);
        bool clear = true;
        for (int j = 0; j < count && clear; ++j)
            if (j != i && DotProduct(clipped, planes[j]) < 0) clear = false;
        if (clear) {
            *out = clipped;
            return true;
        }
    }
    return false;
}

// Pushes a player caught against a wall sideways, two units at a time, until one push lets it slide further.
int SV_TryNudgeFree(edict_t* ent, const vec3_t& oldvel) {
    static constexpr float pushes[8][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}};
    const vec3_t saved = Origin(ent);
    for (const auto& push : pushes) {
        SV_PushEntity(ent, {{push[0], push[1], 0}});
        // Set anew for each push, since the slide below rewrites the velocity field.
        ED_SetVec(ent, FIELD_VELOCITY, Horizontal(oldvel));
        tracehit_t scratch;
        // The trial's wall goes to `scratch`, so the caller's own step trace stays as it was.
        const int clip = SV_FlyMove(ent, NUDGE_TIME, &scratch);
        const vec3_t now = Origin(ent);
        // The push itself accounts for 2 units on an axis, so passing 4 takes real sliding as
        // well. On success the edict stays where the trial left it.
        if (std::fabs(saved[0] - now[0]) > NUDGE_FREED || std::fabs(saved[1] - now[1]) > NUDGE_FREED) return clip;
        SetOrigin(ent, saved);
    }
    ED_SetVec(ent, FIELD_VELOCITY, vec3_origin);
    return BLOCKED_CORNER;
}

// Scrapes speed off a player who runs into a wall nearly head on.
void SV_SlowAlongWall(edict_t* ent, const tracehit_t& trace) {
    vec3_t forward, right, up;
    AnglesToVectors(ED_Vec(ent, FIELD_V_ANGLE), forward, right, up);
    const vec3_t& normal = trace.plane.normal;
    // The test is on where the player looks, not on how it moves: d is negative only when the view
    // is within 60 degrees of straight into the wall. Looking straight in gives -1 + 0.5 = -0.5,
    // which halves the speed along the wall.
    const float d = DotProduct(normal, forward) + 0.5f;
    if (d >= 0) return;
    float* velocity = ED_Vector(ent, FIELD_VELOCITY);
    // `velocity` points at the live field, so the part into the wall has to be measured before x
    // is overwritten. The vertical speed is left alone.
    const float i = DotProduct(normal, Velocity(ent));
    velocity[0] = (velocity[0] - normal[0] * i) * (1 + d);
    velocity[1] = (velocity[1] - normal[1] * i) * (1 + d);
}

bool FreeAt(edict_t* ent, const vec3_t& origin) {
    SetOrigin(ent, origin);
    return !SV_IsPositionBlocked(ent);
}

}  // namespace

vec3_t SV_ClipVelocityToPlane(const vec3_t& in, const vec3_t& normal, float overbounce) {
    // For (100, 0, -50) on a floor with normal (0, 0, 1), an overbounce of 1 gives (100, 0, 0), a
    // slide, and 1.5 gives (100, 0, 25), a bounce.
    const float backoff = DotProduct(in, normal) * overbounce;
    vec3_t out;
    for (int i = 0; i < 3; ++i) {
        out[i] = in[i] - normal[i] * backoff;
        if (out[i] > -STOP_EPSILON && out[i] < STOP_EPSILON) out[i] = 0;
    }
    return out;
}

int SV_FlyMove(edict_t* ent, double time, tracehit_t* steptrace) {
    int blocked = 0;
    const vec3_t initial = Velocity(ent);
    // The velocity that all planes met at one spot are clipped from; `initial` stays fixed for the
    // turn-back test.
    vec3_t base = initial;
    vec3_t planes[MAX_CLIP_PLANES];
    int numplanes = 0;
    double time_left = time;

    for (int bump = 0; bump < MAX_BUMPS; ++bump) {
        const vec3_t velocity = Velocity(ent);
        if (velocity == vec3_origin) break;
        const vec3_t origin = Origin(ent);
        vec3_t end;
        for (int i = 0; i < 3; ++i) end[i] = static_cast<float>(origin[i] + time_left * velocity[i]);
        const tracehit_t trace =
            SV_Move(origin, ED_Vec(ent, FIELD_MINS), ED_Vec(ent, FIELD_MAXS), end, MOVE_NORMAL, ent);

        if (trace.allsolid) {
            ED_SetVec(ent, FIELD_VELOCITY, vec3_origin);
            return BLOCKED_TRAPPED;
        }
        // Having moved, the box has left the planes met before, so clipping starts over from the
        // present velocity.
        if (trace.fraction > 0) {
            SetOrigin(ent, trace.endpos);
            base = Velocity(ent);
            numplanes = 0;
        }
        if (trace.fraction == 1) break;
        if (!trace.ent) Sys_Error("SV_FlyMove: !trace.ent");

        // A normal above 0.7 means a slope of less than about 45 degrees. The floor bit is set for
        // whatever was hit, but only a SOLID_BSP entity becomes the ground.
        if (trace.plane.normal[2] > FLOOR_NORMAL_Z) {
            blocked |= BLOCKED_FLOOR;
            if (ED_Solid(trace.ent) == SOLID_BSP) {
                ED_SetFlags(ent, ED_Flags(ent) | FL_ONGROUND);
                ED_Int(ent, FIELD_GROUNDENTITY) = EDICT_TO_PROG(trace.ent);
            }
        }
        // Only an exactly vertical plane counts as a wall; a steep slope between this and the
        // floor limit sets neither bit.
        if (trace.plane.normal[2] == 0) {
            blocked |= BLOCKED_WALL;
            if (steptrace) *steptrace = trace;
        }
        SV_Impact(ent, trace.ent);
        // The impact can free the edict, and then its fields must not be driven any further.
        if (ent->free) break;

        // The fraction is of the time that was left: 0.1 s with a hit at 0.25 leaves 0.075 s.
        time_left -= time_left * trace.fraction;
        if (numplanes >= MAX_CLIP_PLANES) {
            ED_SetVec(ent, FIELD_VELOCITY, vec3_origin);
            return BLOCKED_TRAPPED;
        }
        planes[numplanes++] = trace.plane.normal;

        vec3_t slid;
        if (SlideAlongPlanes(base, planes, numplanes, &slid)) {
            ED_SetVec(ent, FIELD_VELOCITY, slid);
        } else if (numplanes == 2) {
            // Two planes that block each other's slide still leave the crease where they meet, so
            // only the motion along it is kept.
            const vec3_t dir = CrossProduct(planes[0], planes[1]);
            ED_SetVec(ent, FIELD_VELOCITY, dir * DotProduct(dir, Velocity(ent)));
        } else {
            ED_SetVec(ent, FIELD_VELOCITY, vec3_origin);
            return BLOCKED_CORNER;
        }
        // Never turn back against the way the move started, which would make it jitter in corners.
        if (DotProduct(Velocity(ent), initial) <= 0) {
            ED_SetVec(ent, FIELD_VELOCITY, vec3_origin);
            return blocked;
        }
    }
    return blocked;
}

tracehit_t SV_PushEntity(edict_t* ent, const vec3_t& push) {
    const vec3_t origin = Origin(ent);
    const vec3_t end = origin + push;
    const int solid = ED_Solid(ent);
    int type = MOVE_NORMAL;
    if (ED_Movetype(ent) == MOVETYPE_FLYMISSILE)
        type = MOVE_MISSILE;
    else if (solid == SOLID_TRIGGER || solid == SOLID_NOT)
        type = MOVE_NOMONSTERS;
    const tracehit_t trace = SV_Move(origin, ED_Vec(ent, FIELD_MINS), ED_Vec(ent, FIELD_MAXS), end, type, ent);
    // The order counts: the edict is placed, then linked so that triggers are touched at the new
    // spot, and only then meets what stopped it. The trace returned predates both, so the origin
    // may differ from its endpos by then.
    SetOrigin(ent, trace.endpos);
    SV_LinkEdict(ent, true);
    if (trace.ent) SV_Impact(ent, trace.ent);
    return trace;
}

bool SV_IsPositionBlocked(edict_t* ent) {
    const vec3_t origin = Origin(ent);
    // A move of no length: only the start of the trace matters.
    return SV_Move(origin, ED_Vec(ent, FIELD_MINS), ED_Vec(ent, FIELD_MAXS), origin, MOVE_NORMAL, ent).startsolid;
}

void SV_CheckStuck(edict_t* ent) {
    if (!SV_IsPositionBlocked(ent)) {
        // Refreshed on every call that finds the player free, which is what gives the rescue below
        // a spot to return to.
        ED_SetVec(ent, FIELD_OLDORIGIN, Origin(ent));
        return;
    }
    const vec3_t org = Origin(ent);
    if (FreeAt(ent, ED_Vec(ent, FIELD_OLDORIGIN))) {
        Con_DPrintf("Unstuck.\n");
        SV_LinkEdict(ent, true);
        return;
    }
    // Tries 9 offsets at each of 18 heights, lowest first, so the player is raised no more than
    // needed. FreeAt leaves the edict at the spot it tested, so a hit needs only relinking.
    for (int z = 0; z < UNSTICK_HEIGHTS; ++z)
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y) {
                const vec3_t offset{{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}};
                if (FreeAt(ent, org + offset)) {
                    Con_DPrintf("Unstuck.\n");
                    SV_LinkEdict(ent, true);
                    return;
                }
            }
    SetOrigin(ent, org);
    Con_DPrintf("player is stuck.\n");
}

void SV_WalkMove(edict_t* ent) {
    const bool oldonground = ED_Flags(ent) & FL_ONGROUND;
    // Cleared first, so that the flag holds afterwards only if this move meets ground.
    ED_SetFlags(ent, ED_Flags(ent) & ~FL_ONGROUND);
    const vec3_t oldorg = Origin(ent);
    const vec3_t oldvel = Velocity(ent);

    // Given a defined value because SV_FlyMove can return the wall bit, as part of
    // BLOCKED_TRAPPED, without having written a trace.
    tracehit_t steptrace{};
    int clip = SV_FlyMove(ent, host_frametime, &steptrace);
    if (!(clip & BLOCKED_WALL)) return;
    if (!oldonground && ED_Float(ent, FIELD_WATERLEVEL) == 0) return;  // a jump or a fall never steps up
    if (ED_Movetype(ent) != MOVETYPE_WALK || sv_nostep.value != 0) return;
    if (ED_Flags(ent) & FL_WATERJUMP) return;

    // The plain slide's result, kept to fall back on if the step finds no floor.
    const vec3_t nosteporg = Origin(ent);
    const vec3_t nostepvel = Velocity(ent);
    SetOrigin(ent, oldorg);
    SV_PushEntity(ent, {{0, 0, STEP_HEIGHT}});
    // The raised slide is flat; the vertical part of the motion is added to the push down.
    ED_SetVec(ent, FIELD_VELOCITY, Horizontal(oldvel));
    clip = SV_FlyMove(ent, host_frametime, &steptrace);

    const vec3_t moved = Origin(ent);
    // Blocked and less than 1/32 unit gained on both axes: the step did not help, so sideways
    // pushes are tried.
    if (clip && std::fabs(oldorg[0] - moved[0]) < NUDGE_STUCK && std::fabs(oldorg[1] - moved[1]) < NUDGE_STUCK)
        clip = SV_TryNudgeFree(ent, oldvel);
    if (clip & BLOCKED_WALL) SV_SlowAlongWall(ent, steptrace);

    // Takes back the lift and adds the frame's own fall: at -100 units a second over 0.05 s the
    // push is 5 units more than STEP_HEIGHT.
    const float down = static_cast<float>(oldvel[2] * host_frametime - STEP_HEIGHT);
    const tracehit_t downtrace = SV_PushEntity(ent, {{0, 0, down}});
    if (downtrace.plane.normal[2] > FLOOR_NORMAL_Z) {
        // The entity's own solidity, not the ground's, as the game has always had it.
        if (ED_Solid(ent) == SOLID_BSP) {
            ED_SetFlags(ent, ED_Flags(ent) | FL_ONGROUND);
            ED_Int(ent, FIELD_GROUNDENTITY) = EDICT_TO_PROG(downtrace.ent);
        }
    } else {
        // No floor flat enough to stand on, so the whole step is dropped in favour of the plain
        // slide.
        SetOrigin(ent, nosteporg);
        ED_SetVec(ent, FIELD_VELOCITY, nostepvel);
    }
}
