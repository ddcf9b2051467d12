// Traces: an axis-aligned box swept along a line, against a clipping hull, one entity, or the active instance's
// whole collision world (the world model, the solid entities of its area tree and, for the client-side program,
// the entities received from the server). A box is traced as a point through the hull built for boxes of its
// size, or through the shared box hull for a box-shaped entity. Traces allocate nothing.
#pragma once

#include <cstdint>

#include "core/mathlib.h"
#include "models/model.h"
#include "vm/kcvm.h"

struct traceplane_t {
    vec3_t normal;  // points towards the side the move came from
    float dist;
};

struct tracehit_t {
    int32_t allsolid;    // no part of the move was found outside hit contents
    int32_t startsolid;  // the move starts inside hit contents
    int32_t inopen;      // it passed through an empty leaf
    int32_t inwater;     // it passed through a leaf of other contents that did not stop it
    float fraction;      // part of the move completed; 1 when nothing was hit
    vec3_t endpos;
    traceplane_t plane;
    edict_t* ent;  // the entity hit, or none
    // The last leaf the extended tracer reached, or the point's contents for a point trace; 0 after the classic
    // tracer.
    int32_t contents;
};

// Hit-contents masks: bit n stands for leaf contents -n.
constexpr uint32_t TRACEMASK_NORMAL = 0x104;
constexpr uint32_t TRACEMASK_ALL = 0xFFFFFFFFu;
constexpr uint32_t TRACEMASK_NOT_EMPTY = ~0x2u;

constexpr uint32_t ContentsBit(int32_t contents) {
    return 1u << ((0u - static_cast<uint32_t>(contents)) & 31u);
}

enum : int {
    MOVE_NORMAL = 0,
    MOVE_NOMONSTERS = 1,
    MOVE_MISSILE = 2,
    MOVE_HITALL = 512,  // every contents stops the move
};

// The state of one whole-world move.
struct sweepclip_t {
    vec3_t boxmins, boxmaxs;  // what the whole move sweeps, one unit wider
    const vec3_t* mins;
    const vec3_t* maxs;
    vec3_t mins2, maxs2;  // the extents used against monsters
    const vec3_t* start;
    const vec3_t* end;
    tracehit_t trace;
    int32_t type;
    uint32_t mask;
    edict_t* passedict;
};

// Every field 0 but fraction 1, allsolid 1 and endpos the move's end.
tracehit_t SV_FreshTrace(const vec3_t& end);

// The contents of the leaf holding the point. A point on a plane goes to the front child.
int32_t SV_HullPointContents(const cliphull_t* hull, int num, const vec3_t& p);
// The classic tracer: stops only in solid. 1 when p1..p2 is clear.
int SV_RecursiveHullCheck(const cliphull_t* hull, int num, float p1f, float p2f, const vec3_t& p1, const vec3_t& p2,
                          tracehit_t* trace);

// What the extended tracer keeps for one whole trace.
struct tracecontext_t {
    uint32_t mask;
    vec3_t start, end;
    const clipnode_t* clipnodes;
    const bspplane_t* planes;
};

enum : int { TRACE_SOLID = 0, TRACE_EMPTY = 1, TRACE_IMPACT = 2 };

// The extended tracer: stops at every contents of the mask.
int SV_TraceHullExtended(const tracecontext_t& context, int num, float p1f, float p2f, const vec3_t& p1,
                         const vec3_t& p2, tracehit_t* trace);
// The tracer `pr_checkextension` chooses, on a trace record the caller prepared. 1 unless stopped by an impact.
int SV_TraceHull(const cliphull_t* hull, const vec3_t& start, const vec3_t& end, tracehit_t* trace, uint32_t mask);

// The hull of a brush model for a moving box of that size, and where the hull's points sit relative to the box.
const cliphull_t* SV_HullForBrushModel(const model_t* model, const vec3_t& mins, const vec3_t& maxs, vec3_t* offset);
// The shared box hull, sized so that the moving box mins..maxs meets the box boxmins..boxmaxs.
const cliphull_t* SV_HullForBox(const vec3_t& boxmins, const vec3_t& boxmaxs, const vec3_t& mins, const vec3_t& maxs);

// The move against one entity alone.
tracehit_t SV_ClipMoveToEntity(edict_t* ent, const vec3_t& start, const vec3_t& mins, const vec3_t& maxs,
                               const vec3_t& end, uint32_t mask);
// The move against the solid entities of a subtree of the area tree.
void SV_ClipToLinks(worldsector_t* node, sweepclip_t* clip);
// The move against the entities the client received (through the server's hooks).
void SV_ClipToNetworkEntities(sweepclip_t* clip);
// The move against the active instance's whole collision world; `type` is MOVE_ values and flags.
tracehit_t SV_Move(const vec3_t& start, const vec3_t& mins, const vec3_t& maxs, const vec3_t& end, int type,
                   edict_t* passedict);
