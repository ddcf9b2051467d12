/*
 * Sweeps a box through the world and the entities in it and reports where it stops. SV_Move traces
 * the world first, then walks the area tree and, for a client instance, the received entities,
 * keeping the nearest hit in a sweepclip_t. Each target becomes a clip hull already grown by the
 * mover's size, plus an offset, so the tracers only follow a line. SV_TraceHull picks the classic
 * or the extended tracer by pr_checkextension. Box targets share one box_hull, so each must be
 * traced before the next is set up.
 */
#include "server/hull_trace.h"

#include <emmintrin.h>

#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/hooks.h"
#include "vm/vm_strings.h"

namespace {

// How far the classic tracer stops short of a plane, so that the end point is never on it.
constexpr double DIST_EPSILON = 0.03125;

// Plane types below 3 are axial and name the coordinate to compare. Other planes are summed in
// double and rounded only after the distance is subtracted, which keeps the sign reliable for
// points close to the plane.
float PlaneDistance(const bspplane_t& plane, const vec3_t& p) {
    if (plane.type < 3) return p[plane.type] - plane.dist;
    const double dot = static_cast<double>(plane.normal[0]) * p[0] + static_cast<double>(plane.normal[1]) * p[1] +
                       static_cast<double>(plane.normal[2]) * p[2];
    return static_cast<float>(dot - plane.dist);
}

// The extended tracer's crossing point is found on the whole trace, in single precision.
float PlaneDistanceSingle(const bspplane_t& plane, const vec3_t& p) {
    if (plane.type < 3) return p[plane.type] - plane.dist;
    return DotProduct(plane.normal, p) - plane.dist;
}

double OrientedDistance(const traceplane_t& plane, const vec3_t& p) {
    return static_cast<double>(plane.normal[0]) * p[0] + static_cast<double>(plane.normal[1]) * p[1] +
           static_cast<double>(plane.normal[2]) * p[2] - plane.dist;
}

// Turns the plane to face the side the trace came from. Normal (0,0,1) at 64, met from below,
// becomes (0,0,-1) at -64: the same plane, seen from the other side.
traceplane_t HitPlane(const bspplane_t& plane, int side) {
    if (side == 0) return {plane.normal, plane.dist};
    return {-plane.normal, -plane.dist};
}

vec3_t Lerp(const vec3_t& a, const vec3_t& b, float frac) {
    vec3_t out;
    for (int i = 0; i < 3; ++i) out[i] = a[i] + frac * (b[i] - a[i]);
    return out;
}

// A fresh trace claims to be all solid, and the first leaf that lets it through withdraws that. A
// solid leaf can arrive here when the extended tracer's mask leaves solid out; it then sets
// neither inopen nor inwater.
void NoteLeafPassed(tracehit_t* trace, int32_t contents) {
    trace->allsolid = 0;
    if (contents == CONTENT_EMPTY)
        trace->inopen = 1;
    else if (contents != CONTENT_SOLID)
        trace->inwater = 1;
}

// The two distances have opposite signs here, so the divisor isn't zero. Distances 10 and -10 give
// (10 - 0.03125) / 20 = 0.4984 instead of 0.5. A start closer to the plane than the epsilon would
// give a negative fraction, which is clamped to 0.
float ClassicCrossing(float t1, float t2) {
    const double frac = t1 < 0 ? (t1 + DIST_EPSILON) / (static_cast<double>(t1) - t2)
                               : (t1 - DIST_EPSILON) / (static_cast<double>(t1) - t2);
    const auto f = static_cast<float>(frac);
    return f < 0 ? 0 : f > 1 ? 1 : f;
}

// Steps the classic tracer's stop back along the segment until it is out of solid.
int BackOutOfSolid(const cliphull_t* hull, float p1f, float p2f, const vec3_t& p1, const vec3_t& p2, float frac,
                   float midf, vec3_t mid, tracehit_t* trace) {
    while (SV_HullPointContents(hull, hull->firstclipnode, mid) == CONTENT_SOLID) {
        // Each step is a tenth of this segment, not of the whole move; midf is the matching
        // fraction of the whole. From 0.25 the stops tried are 0.15 and 0.05; the next step falls
        // below 0, so the one at 0.05 is kept even though it is in solid.
        frac = static_cast<float>(frac - 0.1);
        // A crossing of a non-finite segment never gets below 0; it ends here like one that does.
        if (!(frac >= 0)) {
            trace->fraction = midf;
            trace->endpos = mid;
            Con_DPrintf("backup past 0\n");
            return 0;
        }
        midf = p1f + (p2f - p1f) * frac;
        mid = Lerp(p1, p2, frac);
    }
    trace->fraction = midf;
    trace->endpos = mid;
    return 0;
}

struct EntityFrame {
    vec3_t forward, left, up;
};

EntityFrame FrameOf(const vec3_t& angles) {
    EntityFrame frame;
    vec3_t right;
    AnglesToVectors(angles, frame.forward, right, frame.up);
    // The second axis of the local frame points left, while AnglesToVectors yields right.
    frame.left = -right;
    return frame;
}

// Projects onto the three axes. They are perpendicular unit vectors, so OutOfFrame undoes it
// exactly but for rounding: at a yaw of 90, (0,5,0) becomes (5,0,0) and comes back as (0,5,0).
vec3_t IntoFrame(const EntityFrame& f, const vec3_t& v) {
    return {{DotProduct(v, f.forward), DotProduct(v, f.left), DotProduct(v, f.up)}};
}

vec3_t OutOfFrame(const EntityFrame& f, const vec3_t& e) {
    return f.forward * e[0] + f.left * e[1] + f.up * e[2];
}

// Traces start..end (already local to the hull) through the hull turned by `angles`; the end point and the plane
// normal come back in the unturned frame.
void TraceRotated(const cliphull_t* hull, const vec3_t& angles, const vec3_t& start, const vec3_t& end,
                  tracehit_t* trace, uint32_t mask) {
    const EntityFrame frame = FrameOf(angles);
    SV_TraceHull(hull, IntoFrame(frame, start), IntoFrame(frame, end), trace, mask);
    // Without an impact the end point is still the caller's own, never turned into the frame, so
    // turning it out would spoil it.
    if (trace->fraction != 1) {
        trace->endpos = OutOfFrame(frame, trace->endpos);
        trace->plane.normal = OutOfFrame(frame, trace->plane.normal);
    }
}

edict_t* WorldEdict() {
    return reinterpret_cast<edict_t*>(pr_current_vm->edicts);
}

void WarnAbout(const char* format, edict_t* ent) {
    const vec3_t origin = ED_Vec(ent, FIELD_ORIGIN);
    Con_Warning(format, PR_GetString(ED_Int(ent, FIELD_CLASSNAME)), origin[0], origin[1], origin[2]);
}

// Having started inside something must outlast a later, nearer hit on another entity, so
// startsolid is carried over while the rest is replaced.
void ReplaceNearest(sweepclip_t* clip, const tracehit_t& trace) {
    const int32_t startsolid = clip->trace.startsolid;
    clip->trace = trace;
    if (startsolid) clip->trace.startsolid = 1;
}

// Boxes that merely touch are not apart: 0..16 and 16..32 still go on to the full trace.
bool Apart(const vec3_t& amin, const vec3_t& amax, const vec3_t& bmin, const vec3_t& bmax) {
    for (int i = 0; i < 3; ++i)
        if (amin[i] > bmax[i] || bmin[i] > amax[i]) return true;
    return false;
}

// Whether the entity is traced, passed over, or ends the walk (the move is all solid already).
enum class LinkCheck { skip, clip, stop };

// The order of the tests matters. A trigger is fatal before its position is looked at, and the
// all-solid stop comes after the box test, so only an entity within reach can end the walk.
LinkCheck CheckLink(edict_t* touch, const sweepclip_t* clip) {
    const int solid = FloatToInt<int>(ED_Float(touch, FIELD_SOLID));
    if (solid == SOLID_NOT || touch == clip->passedict) return LinkCheck::skip;
    if (solid == SOLID_TRIGGER) Sys_Error("Trigger in clipping list");
    if (clip->type == MOVE_NOMONSTERS && solid != SOLID_BSP) return LinkCheck::skip;
    if (Apart(clip->boxmins, clip->boxmaxs, ED_Vec(touch, FIELD_ABSMIN), ED_Vec(touch, FIELD_ABSMAX)))
        return LinkCheck::skip;
    edict_t* pass = clip->passedict;
    // A mover with some width passes through entities of zero width; only the x size is compared.
    if (pass && ED_Float(pass, FIELD_SIZE) != 0 && ED_Float(touch, FIELD_SIZE) == 0) return LinkCheck::skip;
    if (clip->trace.allsolid) return LinkCheck::stop;
    if (pass) {
        // An owner and what it owns don't block each other, whichever of the two is moving. For
        // example, a missile leaves its shooter's box unhindered if the shooter is its owner.
        if (PROG_TO_EDICT(ED_Int(touch, FIELD_OWNER)) == pass) return LinkCheck::skip;
        if (PROG_TO_EDICT(ED_Int(pass, FIELD_OWNER)) == touch) return LinkCheck::skip;
    }
    return LinkCheck::clip;
}

void ClipToEntity(edict_t* touch, sweepclip_t* clip) {
    // Monsters are met with the second box, which SV_Move widens for missiles; everything else is
    // met with the mover's real box.
    const bool monster = FloatToInt<int>(ED_Float(touch, FIELD_FLAGS)) & FL_MONSTER;
    const vec3_t& mins = monster ? clip->mins2 : *clip->mins;
    const vec3_t& maxs = monster ? clip->maxs2 : *clip->maxs;
    const int skin = FloatToInt<int>(ED_Float(touch, FIELD_SKIN));
    tracehit_t trace;
    // A negative skin says which contents the whole entity stands for. If the move's mask wants
    // that kind, the entity is traced with a mask that stops at anything not empty, and the hit
    // then reports the skin in place of the hull's own contents.
    if (skin < 0) {
        if (!(clip->mask & ContentsBit(skin))) return;
        trace = SV_ClipMoveToEntity(touch, *clip->start, mins, maxs, *clip->end, TRACEMASK_NOT_EMPTY);
        if (trace.contents != CONTENT_EMPTY) trace.contents = skin;
    } else {
        trace = SV_ClipMoveToEntity(touch, *clip->start, mins, maxs, *clip->end, clip->mask);
    }
    // An overlap at the start replaces the held result even when its fraction is no smaller.
    // Otherwise the fraction must be strictly smaller, so of two equal hits the first one stays.
    if (trace.allsolid || trace.startsolid || trace.fraction < clip->trace.fraction) {
        trace.ent = touch;
        ReplaceNearest(clip, trace);
    }
}

// The swept box, one axis a lane; the fourth lane is never looked at.
struct sweptbox_t {
    __m128 mins, maxs;
};

sweptbox_t SweptBox(const sweepclip_t* clip) {
    return {_mm_setr_ps(clip->boxmins[0], clip->boxmins[1], clip->boxmins[2], 0),
            _mm_setr_ps(clip->boxmaxs[0], clip->boxmaxs[1], clip->boxmaxs[2], 0)};
}

// Whether the entity's absolute box and the swept box are apart, as Apart decides it, without a branch per axis:
// in a long list most entities are, on an axis that varies from one to the next. `absmin` and `absmax` are
// neighbouring fields, so each load of four stays inside the edict; the fourth lanes are left out.
bool ApartFromSweep(edict_t* touch, const sweptbox_t& box) {
    const __m128 absmin = _mm_loadu_ps(ED_Vector(touch, FIELD_ABSMIN));
    const __m128 absmax = _mm_loadu_ps(ED_Vector(touch, FIELD_ABSMAX));
    const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(box.mins, absmax), _mm_cmpgt_ps(absmin, box.maxs));
    return (_mm_movemask_ps(apart) & 7) != 0;
}

// FloatToInt(solid) == SOLID_TRIGGER as one range test: the values that truncate to 1. NaN is not among them.
bool TruncatesToTrigger(float solid) {
    // Both comparisons are evaluated and joined with a plain `&`, which avoids a branch for each
    // entity.
    return (solid >= 1.0f) & (solid < 2.0f);
}

// False when the walk was stopped.
bool ClipToLinksWalk(worldsector_t* node, sweepclip_t* clip, const sweptbox_t& box) {
    for (;;) {
        const link_t* head = &node->solid_edicts;
        for (link_t *l = head->next, *next; l != head; l = next) {
            next = l->next;
            edict_t* touch = ED_FromAreaLink(l);
            // An entity away from the move changes nothing, unless it is a trigger: CheckLink finds that fatal
            // wherever it stands.
            if (ApartFromSweep(touch, box) & !TruncatesToTrigger(ED_Float(touch, FIELD_SOLID))) continue;
            const LinkCheck check = CheckLink(touch, clip);
            if (check == LinkCheck::stop) return false;
            if (check == LinkCheck::clip) ClipToEntity(touch, clip);
        }
        if (node->axis == -1) return true;
        // The upper child is walked by recursion and the lower one by going round the loop. With
        // the split at 0, a box from -10 to -1 visits only children[1], one from -10 to 10 both. A
        // stop in the upper child must be passed on, or the lower one would still be walked.
        if (clip->boxmaxs[node->axis] > node->dist && !ClipToLinksWalk(node->children[0], clip, box)) return false;
        if (!(clip->boxmins[node->axis] < node->dist)) return true;
        node = node->children[1];
    }
}

// The collision box of a received entity packed into its size word.
void UnpackBox(uint32_t s, vec3_t* mins, vec3_t* maxs) {
    // For a box 16 to each side, 24 down and 32 up, the word is 0x80201810: 0x10 is 16, 0x18 is
    // 24, and 0x8020 less 32768 is 32. The result runs from (-16,-16,-24) to (16,16,32).
    const auto w = static_cast<float>(s & 0xFF);
    const auto bottom = -static_cast<float>((s >> 8) & 0xFF);
    const auto top = static_cast<float>(static_cast<int32_t>((s >> 16) & 0xFFFF) - 32768);
    *mins = {{-w, -w, bottom}};
    *maxs = {{w, w, top}};
}

bool AnyAngle(const vec3_t& angles) {
    return angles[0] != 0 || angles[1] != 0 || angles[2] != 0;
}

void ClipToNetworkEntity(const networkentity_t& net, sweepclip_t* clip) {
    const uint32_t s = net.solid_size;
    tracehit_t trace = SV_FreshTrace(*clip->end);
    const cliphull_t* hull;
    vec3_t offset;
    if (s == 31 && net.model->modeltype == MODEL_BRUSH) {
        hull = SV_HullForBrushModel(net.model, *clip->mins, *clip->maxs, &offset);
        offset += net.origin;
    } else {
        vec3_t boxmins, boxmaxs;
        UnpackBox(s, &boxmins, &boxmaxs);
        hull = SV_HullForBox(boxmins, boxmaxs, *clip->mins, *clip->maxs);
        offset = net.origin;
    }
    const vec3_t start_l = *clip->start - offset;
    const vec3_t end_l = *clip->end - offset;
    if (s == 31 && pr_checkextension.value != 0 && AnyAngle(net.angles))
        TraceRotated(hull, net.angles, start_l, end_l, &trace, clip->mask);
    else
        SV_TraceHull(hull, start_l, end_l, &trace, clip->mask);
    if (trace.fraction != 1) trace.endpos += offset;
    // A received entity has no edict to name, so a hit on it is reported as one on the world.
    if (trace.fraction < 1 || trace.startsolid) trace.ent = WorldEdict();
    // Done before the mask test below, so that test judges the entity by its skin's contents and
    // not as solid.
    if (trace.contents == CONTENT_SOLID && net.skin < 0) trace.contents = net.skin;
    if ((clip->mask & ContentsBit(trace.contents)) &&
        (trace.allsolid || trace.startsolid || trace.fraction < clip->trace.fraction)) {
        trace.ent = WorldEdict();
        ReplaceNearest(clip, trace);
    }
}

}  // namespace

tracehit_t SV_FreshTrace(const vec3_t& end) {
    tracehit_t trace{};
    trace.fraction = 1;
    trace.allsolid = 1;
    trace.endpos = end;
    return trace;
}

// Node numbers of 0 and up lead on down the tree; a negative number is a leaf and is itself the
// contents value. A point exactly on a plane belongs to the front, children[0].
int32_t SV_HullPointContents(const cliphull_t* hull, int num, const vec3_t& p) {
    while (num >= 0) {
        if (num < hull->firstclipnode || num > hull->lastclipnode) Sys_Error("SV_HullPointContents: bad node number");
        const clipnode_t& node = hull->clipnodes[num];
        num = node.children[PlaneDistance(hull->planes[node.planenum], p) < 0 ? 1 : 0];
    }
    return num;
}

// p1f and p2f are the fractions of the whole move at p1 and p2, which shrink with each split.
// Returns 1 when the segment was followed to its end and 0 when the trace is over, so that callers
// further up stop too.
int SV_RecursiveHullCheck(const cliphull_t* hull, int num, float p1f, float p2f, const vec3_t& p1, const vec3_t& p2,
                          tracehit_t* trace) {
    float t1, t2;
    const clipnode_t* node;
    for (;;) {
        // Ending in a solid leaf only marks startsolid and isn't an impact. Impacts are found
        // below, where the far side is tested at the crossing point before it is entered.
        if (num < 0) {
            if (num == CONTENT_SOLID)
                trace->startsolid = 1;
            else
                NoteLeafPassed(trace, num);
            return 1;
        }
        if (num < hull->firstclipnode || num > hull->lastclipnode) Sys_Error("SV_RecursiveHullCheck: bad node number");
        node = &hull->clipnodes[num];
        const bspplane_t& plane = hull->planes[node->planenum];
        t1 = PlaneDistance(plane, p1);
        t2 = PlaneDistance(plane, p2);
        // A segment wholly on one side needs no split, so the loop descends without recursion and
        // the fractions stay as they are.
        if (t1 >= 0 && t2 >= 0)
            num = node->children[0];
        else if (t1 < 0 && t2 < 0)
            num = node->children[1];
        else
            break;
    }

    const float frac = ClassicCrossing(t1, t2);
    const float midf = p1f + (p2f - p1f) * frac;
    const vec3_t mid = Lerp(p1, p2, frac);
    const int side = t1 < 0 ? 1 : 0;

    // The half nearer the start goes first; if it is stopped, that hit is the earlier one and the
    // far half no longer matters.
    if (!SV_RecursiveHullCheck(hull, node->children[side], p1f, midf, p1, mid, trace)) return 0;
    if (SV_HullPointContents(hull, node->children[side ^ 1], mid) != CONTENT_SOLID)
        return SV_RecursiveHullCheck(hull, node->children[side ^ 1], midf, p2f, mid, p2, trace);
    // No passable leaf has been met so far, so there is no surface to report: the trace keeps its
    // fraction and stays all solid.
    if (trace->allsolid) return 0;

    trace->plane = HitPlane(hull->planes[node->planenum], side);
    // The epsilon alone may leave the stop in solid where planes meet at a narrow angle, so the
    // point is checked again from the hull's root and moved back if need be.
    return BackOutOfSolid(hull, p1f, p2f, p1, p2, frac, midf, mid, trace);
}

// p1 and p2 only decide which sides are visited; crossings are measured on the whole move held in
// the context, so rounding doesn't build up from split to split. TRACE_SOLID means a blocking leaf
// was entered and its surface isn't recorded yet, TRACE_IMPACT that it is.
int SV_TraceHullExtended(const tracecontext_t& context, int num, float p1f, float p2f, const vec3_t& p1,
                         const vec3_t& p2, tracehit_t* trace) {
    const clipnode_t* node;
    for (;;) {
        if (num < 0) {
            trace->contents = num;
            // The mask decides what blocks, so liquids can stop a move too. If allsolid is still
            // set here, nothing passable came before, and the move began inside the blocking
            // contents.
            if (context.mask & ContentsBit(num)) {
                if (trace->allsolid) trace->startsolid = 1;
                return TRACE_SOLID;
            }
            NoteLeafPassed(trace, num);
            return TRACE_EMPTY;
        }
        node = &context.clipnodes[num];
        const bspplane_t& plane = context.planes[node->planenum];
        const float t1 = PlaneDistance(plane, p1);
        const float t2 = PlaneDistance(plane, p2);
        if (t1 >= 0 && t2 >= 0)
            num = node->children[0];
        else if (t1 < 0 && t2 < 0)
            num = node->children[1];
        else
            break;
    }

    const bspplane_t& plane = context.planes[node->planenum];
    const float t1 = PlaneDistanceSingle(plane, context.start);
    const float t2 = PlaneDistanceSingle(plane, context.end);
    const int side = t1 < 0 ? 1 : 0;
    float midf = t1 / (t1 - t2);
    // The crossing comes from the whole move and may round to just outside the current piece, so
    // it is held within p1f..p2f to keep the pieces in order.
    if (midf < p1f) midf = p1f;
    if (midf > p2f) midf = p2f;
    const vec3_t mid = context.start + (context.end - context.start) * midf;

    int r = SV_TraceHullExtended(context, node->children[side], p1f, midf, p1, mid, trace);
    // A trace that began in solid and hasn't left it goes on into the far half to look for a way
    // out; otherwise a near result is final.
    if (r != TRACE_EMPTY && !trace->allsolid) return r;
    r = SV_TraceHullExtended(context, node->children[side ^ 1], midf, p2f, mid, p2, trace);
    // An impact was already recorded deeper down. Only TRACE_SOLID goes on: the blocking leaf lies
    // just behind this plane, which makes it the surface that was hit.
    if (r != TRACE_SOLID) return r;

    trace->plane = HitPlane(plane, side);
    const double d1 = OrientedDistance(trace->plane, context.start);
    const double d2 = OrientedDistance(trace->plane, context.end);
    // Stops the epsilon short of the plane along its normal. Starting 64 in front and ending 64
    // behind gives (64 - 0.03125) / 128, about 0.49976. The end point is then computed from the
    // stored fraction, so the two agree.
    double fraction = (d1 - DIST_EPSILON) / (d1 - d2);
    fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    trace->fraction = static_cast<float>(fraction);
    trace->endpos = context.start + (context.end - context.start) * trace->fraction;
    return TRACE_IMPACT;
}

int SV_TraceHull(const cliphull_t* hull, const vec3_t& start, const vec3_t& end, tracehit_t* trace, uint32_t mask) {
    // The classic tracer takes no mask: only solid stops it, whatever the caller asked for.
    if (pr_checkextension.value == 0) return SV_RecursiveHullCheck(hull, hull->firstclipnode, 0, 1, start, end, trace);
    // A move of no length crosses no plane, so only the contents at the point count. In blocking
    // contents both startsolid and the initial allsolid remain set, with the fraction still 1.
    if (start == end) {
        const int32_t contents = SV_HullPointContents(hull, hull->firstclipnode, start);
        trace->contents = contents;
        if (mask & ContentsBit(contents))
            trace->startsolid = 1;
        else
            NoteLeafPassed(trace, contents);
        return 1;
    }
    const tracecontext_t context{mask, start, end, hull->clipnodes, hull->planes};
    return SV_TraceHullExtended(context, hull->firstclipnode, 0, 1, start, end, trace) != TRACE_IMPACT;
}

// Only the x width chooses the hull: a box 32 wide gets hull 1, one 33 wide hull 2. The offset
// lines up the mover's lower corner with that of the box the hull was made for. If the hull's
// lowest z is -24 and the mover's is 0, the offset is -24, and a start at z 100 is traced at 124.
const cliphull_t* SV_HullForBrushModel(const model_t* model, const vec3_t& mins, const vec3_t& maxs, vec3_t* offset) {
    const float width = maxs[0] - mins[0];
    const int index = width < 3 ? 0 : width <= 32 ? 1 : 2;
    const cliphull_t* hull = &model->cliphulls[index];
    *offset = hull->clip_mins - mins;
    return hull;
}

// Grows the target by the mover's box so that the mover can be traced as a point: two boxes from
// -16 to 16 give planes at 32 and -32. The result is the shared hull, valid only until the next
// call.
const cliphull_t* SV_HullForBox(const vec3_t& boxmins, const vec3_t& boxmaxs, const vec3_t& mins, const vec3_t& maxs) {
    for (int axis = 0; axis < 3; ++axis) {
        box_hull.planes[2 * axis].dist = boxmaxs[axis] - mins[axis];
        box_hull.planes[2 * axis + 1].dist = boxmins[axis] - maxs[axis];
    }
    return &box_hull;
}

tracehit_t SV_ClipMoveToEntity(edict_t* ent, const vec3_t& start, const vec3_t& mins, const vec3_t& maxs,
                               const vec3_t& end, uint32_t mask) {
    tracehit_t trace = SV_FreshTrace(end);
    const bool bsp = FloatToInt<int>(ED_Float(ent, FIELD_SOLID)) == SOLID_BSP;
    const cliphull_t* hull = nullptr;
    vec3_t offset{};
    if (bsp) {
        if (FloatToInt<int>(ED_Float(ent, FIELD_MOVETYPE)) != MOVETYPE_PUSH && pr_checkextension.value == 0)
            WarnAbout("SOLID_BSP without MOVETYPE_PUSH (%s at %f %f %f)\n", ent);
        const model_t* model = pr_current_vm->GetModel(FloatToInt<int>(ED_Float(ent, FIELD_MODELINDEX)));
        if (model && model->modeltype == MODEL_BRUSH) {
            hull = SV_HullForBrushModel(model, mins, maxs, &offset);
            offset += ED_Vec(ent, FIELD_ORIGIN);
        } else {
            WarnAbout("SOLID_BSP with a non bsp model (%s at %f %f %f)\n", ent);
        }
    }
    // Reached by every entity that isn't SOLID_BSP, and also by one whose model is missing or no
    // brush model; both are traced as their mins and maxs.
    if (!hull) {
        hull = SV_HullForBox(ED_Vec(ent, FIELD_MINS), ED_Vec(ent, FIELD_MAXS), mins, maxs);
        offset = ED_Vec(ent, FIELD_ORIGIN);
    }

    const vec3_t start_l = start - offset;
    const vec3_t end_l = end - offset;
    const vec3_t angles = ED_Vec(ent, FIELD_ANGLES);
    if (bsp && pr_checkextension.value != 0 && !AnglesAreRightAngles(angles) && ent != WorldEdict())
        TraceRotated(hull, angles, start_l, end_l, &trace, mask);
    else
        SV_TraceHull(hull, start_l, end_l, &trace, mask);

    // The offset goes back on only after an impact, because an undisturbed trace still holds the
    // world-space end from SV_FreshTrace.
    if (trace.fraction != 1) trace.endpos += offset;
    if (trace.fraction < 1 || trace.startsolid) trace.ent = ent;
    return trace;
}

void SV_ClipToLinks(worldsector_t* node, sweepclip_t* clip) {
    ClipToLinksWalk(node, clip, SweptBox(clip));
}

void SV_ClipToNetworkEntities(sweepclip_t* clip) {
    const int count = server_hooks.NetworkEntityCount();
    // Entity 0 is the world, which SV_Move has traced by now.
    for (int number = 1; number < count; ++number) {
        networkentity_t net;
        if (!server_hooks.NetworkEntity(number, &net) || !net.model || net.solid_size == 0) continue;
        // Without monsters, only entities that use their model's own hulls can block.
        if (clip->type == MOVE_NOMONSTERS && net.solid_size != 31) continue;
        if (clip->trace.allsolid) return;
        ClipToNetworkEntity(net, clip);
    }
}

tracehit_t SV_Move(const vec3_t& start, const vec3_t& mins, const vec3_t& maxs, const vec3_t& end, int type,
                   edict_t* passedict) {
    sweepclip_t clip{};
    clip.mask = (type & MOVE_HITALL) ? TRACEMASK_ALL : TRACEMASK_NORMAL;
    // The world goes first and sets the fraction the entities have to beat. If it leaves the move
    // all solid, the walks stop at the first candidate.
    clip.trace = SV_ClipMoveToEntity(WorldEdict(), start, mins, maxs, end, clip.mask);
    // The clip points at this call's arguments instead of copying them, so it mustn't outlive the
    // call.
    clip.start = &start;
    clip.end = &end;
    clip.mins = &mins;
    clip.maxs = &maxs;
    clip.passedict = passedict;
    clip.type = type & 3;
    if (type == MOVE_MISSILE) {
        // Against monsters a missile is a box 30 units wide, however small it really is, which
        // makes them easier to hit.
        clip.mins2 = {{-15, -15, -15}};
        clip.maxs2 = {{15, 15, 15}};
    } else {
        clip.mins2 = mins;
        clip.maxs2 = maxs;
    }
    // Bounds the whole move with a margin of one unit, using the second box so that widened
    // missiles don't miss a candidate. Going from x 0 to 100 with -15..15 gives -16..116; the
    // other branch handles movement towards lower values.
    for (int i = 0; i < 3; ++i) {
        if (end[i] > start[i]) {
            clip.boxmins[i] = start[i] + clip.mins2[i] - 1;
            clip.boxmaxs[i] = end[i] + clip.maxs2[i] + 1;
        } else {
            clip.boxmins[i] = end[i] + clip.mins2[i] - 1;
            clip.boxmaxs[i] = start[i] + clip.maxs2[i] + 1;
        }
    }
    SV_ClipToLinks(pr_current_vm->areanodes, &clip);
    if (pr_current_vm->kind == KCVM_CLIENT) SV_ClipToNetworkEntities(&clip);
    return clip.trace;
}
