/*
 * Keeps each solid or trigger edict in a list of one tree node and finds overlaps by walking down
 * from the root. SV_ResetCollisionWorld must build the tree before anything is linked, as it wipes
 * the lists without unlinking their members. SV_LinkEdict then unlinks, recomputes the absolute
 * box, records map leaves, inserts, and last runs touch functions, which may call back into it.
 * Overlap tests and tree walks read the stored box, so a moved edict is found at its old place
 * until it is linked again.
 */
#include "server/area_tree.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/cvar.h"
#include "core/numbers.h"
#include "server/edict_fields.h"
#include "vm/interpreter.h"

cliphull_t box_hull;

namespace {

clipnode_t box_clipnodes[6];
bspplane_t box_planes[6];

// The triggers collected by each link that runs touch functions, one frame above the other: a touch function may
// link again, which collects above the frames below it. The store only grows and is never cleared, so a steady
// game allocates and fills nothing once it has seen its largest nesting. Frames are addressed by index, since
// growing moves the entries.
std::vector<edict_t*> touch_store;
size_t touch_top = 0;

edict_t* WorldEdict(const kcvm_t* vm) {
    return reinterpret_cast<edict_t*>(vm->edicts);
}

void ClearLink(link_t* head) {
    head->prev = head->next = head;
}

// Placed before the list head, a link becomes the last entry; walks from `head->next` thus meet
// edicts in the order they were linked.
void InsertLinkBefore(link_t* link, link_t* before) {
    link->next = before;
    link->prev = before->prev;
    link->prev->next = link;
    link->next->prev = link;
}

bool OriginInsideBox(edict_t* ed) {
    const vec3_t mins = ED_Vec(ed, FIELD_MINS);
    const vec3_t maxs = ED_Vec(ed, FIELD_MAXS);
    for (int j = 0; j < 3; ++j)
        if (!(mins[j] < 0 && 0 < maxs[j])) return false;
    return true;
}

bool IsRotatedBrush(edict_t* ed) {
    return FloatToInt<int>(ED_Float(ed, FIELD_SOLID)) == SOLID_BSP && pr_checkextension.value != 0 &&
           OriginInsideBox(ed) && !AnglesAreRightAngles(ED_Vec(ed, FIELD_ANGLES));
}

// The box the edict can reach: its own box about its origin, or the sphere a turned brush can sweep.
void SetAbsoluteBox(edict_t* ed) {
    const vec3_t origin = ED_Vec(ed, FIELD_ORIGIN);
    const vec3_t mins = ED_Vec(ed, FIELD_MINS);
    const vec3_t maxs = ED_Vec(ed, FIELD_MAXS);
    vec3_t absmin, absmax;
    if (IsRotatedBrush(ed)) {
        float squares = 0;
        for (int j = 0; j < 3; ++j) {
            // The farther of the two faces on each axis bounds the sweep: mins (-3, -4, -12) with
            // maxs (2, 4, 6) give extents 3, 4 and 12 and a radius of 13, whatever the angles.
            const float extent = std::fmax(std::fabs(mins[j]), std::fabs(maxs[j]));
            squares += extent * extent;
        }
        const auto radius = static_cast<float>(std::sqrt(static_cast<double>(squares)));
        for (int j = 0; j < 3; ++j) {
            absmin[j] = origin[j] - radius;
            absmax[j] = origin[j] + radius;
        }
    } else {
        absmin = origin + mins;
        absmax = origin + maxs;
    }
    // Items are found a little further out, so that they can be picked up from the floor beside them; everything
    // else is widened by one unit, since a trace may end right on a face.
    if (FloatToInt<int>(ED_Float(ed, FIELD_FLAGS)) & FL_ITEM) {
        for (int j = 0; j < 2; ++j) {
            absmin[j] -= 15;
            absmax[j] += 15;
        }
    } else {
        for (int j = 0; j < 3; ++j) {
            absmin[j] -= 1;
            absmax[j] += 1;
        }
    }
    ED_SetVec(ed, FIELD_ABSMIN, absmin);
    ED_SetVec(ed, FIELD_ABSMAX, absmax);
}

void InsertIntoTree(kcvm_t* vm, edict_t* ed, int solid) {
    const vec3_t absmin = ED_Vec(ed, FIELD_ABSMIN);
    const vec3_t absmax = ED_Vec(ed, FIELD_ABSMAX);
    worldsector_t* node = vm->areanodes;
    while (node->axis != -1) {
        // `children[0]` is the side above `dist`. Both tests are strict, so a box that touches or
        // crosses the plane stays here: with `dist` 0, -17..15 stays and 1..33 goes on.
        if (absmin[node->axis] > node->dist)
            node = node->children[0];
        else if (absmax[node->axis] < node->dist)
            node = node->children[1];
        else
            break;
    }
    InsertLinkBefore(&ed->area, solid == SOLID_TRIGGER ? &node->trigger_edicts : &node->solid_edicts);
}

bool CanTouch(edict_t* trigger, edict_t* ed) {
    return trigger != ed && ED_Int(trigger, FIELD_TOUCH) != 0 &&
           FloatToInt<int>(ED_Float(trigger, FIELD_SOLID)) == SOLID_TRIGGER && SV_BoxesOverlap(trigger, ed);
}

void RunTouch(kcvm_t* vm, edict_t* trigger, edict_t* ed) {
    // Self and other are put back because the link may come from inside another program function
    // that still uses them; the time is left as set.
    const int32_t oldself = pr_globals[GLOBAL_SELF].i;
    const int32_t oldother = pr_globals[GLOBAL_OTHER].i;
    pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(trigger);
    pr_globals[GLOBAL_OTHER].i = EDICT_TO_PROG(ed);
    pr_globals[GLOBAL_TIME].f = static_cast<float>(vm->time);
    PR_ExecuteProgram(ED_Int(trigger, FIELD_TOUCH));
    pr_globals[GLOBAL_SELF].i = oldself;
    pr_globals[GLOBAL_OTHER].i = oldother;
}

// Gives the frame back even when a touch function raises an error.
struct TouchFrame {
    size_t base;
    explicit TouchFrame(size_t limit) : base(touch_top) {
        touch_top = base + limit;
        if (touch_store.size() < touch_top) touch_store.resize(touch_top);
    }
    ~TouchFrame() { touch_top = base; }
    TouchFrame(const TouchFrame&) = delete;
    TouchFrame& operator=(const TouchFrame&) = delete;
};

void TouchTriggers(kcvm_t* vm, edict_t* ed) {
    const int limit = vm->num_edicts;
    const TouchFrame frame(static_cast<size_t>(limit));
    int count = 0;
    // The raw pointer holds for this call because SV_TouchLinks runs no program code that could
    // grow the store; the loop below indexes anew each time.
    SV_TouchLinks(ed, vm->areanodes, touch_store.data() + frame.base, &count, limit);
    for (int i = 0; i < count; ++i) {
        edict_t* trigger = touch_store[frame.base + i];
        // Tested again, since a touch function run earlier in this loop may have moved either
        // edict or changed the trigger.
        if (CanTouch(trigger, ed)) RunTouch(vm, trigger, ed);
    }
}

}  // namespace

void SV_BuildBoxHull() {
    box_hull.clipnodes = box_clipnodes;
    box_hull.planes = box_planes;
    box_hull.firstclipnode = 0;
    box_hull.lastclipnode = 5;
    for (int i = 0; i < 6; ++i) {
        const int side = i & 1;
        box_clipnodes[i].planenum = i;
        box_clipnodes[i].children[side] = CONTENT_EMPTY;
        // Even planes are the upper faces, with empty space in front; odd ones are the lower
        // faces, with empty space behind. The other child leads to the next plane, so a point is
        // solid only after passing all six.
        box_clipnodes[i].children[side ^ 1] = i != 5 ? i + 1 : CONTENT_SOLID;
        bspplane_t& plane = box_planes[i];
        plane = {};
        plane.type = static_cast<uint8_t>(i >> 1);
        plane.normal[i >> 1] = 1;
    }
}

void SV_ResetCollisionWorld() {
    kcvm_t* vm = pr_current_vm;
    SV_BuildBoxHull();
    std::memset(vm->areanodes, 0, sizeof vm->areanodes);
    vm->numareanodes = 0;
    SV_BuildAreaNode(0, vm->worldmodel->boundsmin, vm->worldmodel->boundsmax);
}

worldsector_t* SV_BuildAreaNode(int depth, const vec3_t& mins, const vec3_t& maxs) {
    kcvm_t* vm = pr_current_vm;
    // Nodes are taken from the instance's array in order, parent first. Depths 0 to 10 use 2^11 -
    // 1 = 2047 of them, and one more level would about double that.
    worldsector_t* node = &vm->areanodes[vm->numareanodes++];
    ClearLink(&node->trigger_edicts);
    ClearLink(&node->solid_edicts);
    if (depth == AREA_DEPTH) {
        node->axis = -1;
        node->children[0] = node->children[1] = nullptr;
        return node;
    }
    const vec3_t size = maxs - mins;
    // Height is never split. A 4096 by 2048 map splits x, then its square halves split y, as a tie
    // picks y.
    const int axis = size[0] > size[1] ? 0 : 1;
    const float sum = mins[axis] + maxs[axis];
    node->axis = axis;
    node->dist = static_cast<float>(0.5 * static_cast<double>(sum));
    vec3_t upper_mins = mins;
    vec3_t lower_maxs = maxs;
    upper_mins[axis] = node->dist;
    lower_maxs[axis] = node->dist;
    node->children[0] = SV_BuildAreaNode(depth + 1, upper_mins, maxs);
    node->children[1] = SV_BuildAreaNode(depth + 1, mins, lower_maxs);
    return node;
}

void SV_UnlinkFromArea(edict_t* ed) {
    // A null `prev` marks an edict that is in no list, so unlinking twice does nothing.
    if (!ed->area.prev) return;
    ed->area.prev->next = ed->area.next;
    ed->area.next->prev = ed->area.prev;
    ed->area.prev = ed->area.next = nullptr;
}

bool SV_BoxesOverlap(edict_t* a, edict_t* b) {
    const vec3_t amin = ED_Vec(a, FIELD_ABSMIN);
    const vec3_t amax = ED_Vec(a, FIELD_ABSMAX);
    const vec3_t bmin = ED_Vec(b, FIELD_ABSMIN);
    const vec3_t bmax = ED_Vec(b, FIELD_ABSMAX);
    for (int j = 0; j < 3; ++j)
        if (bmin[j] > amax[j] || amin[j] > bmax[j]) return false;
    return true;
}

void SV_LinkEdict(edict_t* ed, bool touch_triggers) {
    kcvm_t* vm = pr_current_vm;
    SV_UnlinkFromArea(ed);
    if (ed == WorldEdict(vm) || ed->free) return;

    SetAbsoluteBox(ed);
    ed->num_leafs = 0;
    if (ED_Float(ed, FIELD_MODELINDEX) != 0) SV_FindTouchedLeafs(ed, vm->worldmodel->nodelist);

    const int solid = FloatToInt<int>(ED_Float(ed, FIELD_SOLID));
    // A non-solid edict has its box and leaves brought up to date, but stays out of the tree and
    // sets off no triggers.
    if (solid == SOLID_NOT) return;
    InsertIntoTree(vm, ed, solid);
    if (touch_triggers) TouchTriggers(vm, ed);
}

void SV_TouchLinks(edict_t* ed, worldsector_t* node, edict_t** list, int* count, int limit) {
    for (;;) {
        const link_t* head = &node->trigger_edicts;
        for (link_t* l = head->next; l != head; l = l->next) {
            edict_t* trigger = ED_FromAreaLink(l);
            if (!CanTouch(trigger, ed)) continue;
            // Returning leaves only this level of the recursion; the caller walks on with a full
            // list, hence the test before the store too.
            if (*count >= limit) return;
            list[(*count)++] = trigger;
            if (*count == limit) return;
        }
        if (node->axis == -1) return;
        // The strict tests mirror those of the insertion: a trigger under `children[0]` lies
        // wholly above `dist`, so a box that ends exactly there cannot reach it.
        if (ED_Vector(ed, FIELD_ABSMAX)[node->axis] > node->dist)
            SV_TouchLinks(ed, node->children[0], list, count, limit);
        if (!(node->dist > ED_Vector(ed, FIELD_ABSMIN)[node->axis])) return;
        node = node->children[1];
    }
}

void SV_FindTouchedLeafs(edict_t* ed, bspnode_t* node) {
    const kcvm_t* vm = pr_current_vm;
    const vec3_t absmin = ED_Vec(ed, FIELD_ABSMIN);
    const vec3_t absmax = ED_Vec(ed, FIELD_ABSMAX);
    for (;;) {
        if (node->contents == CONTENT_SOLID) return;
        if (node->contents < 0) {
            if (ed->num_leafs == MAX_ENT_LEAFS) return;
            // Negative contents mark a leaf, so the node pointer addresses an entry of `leaflist`;
            // leaf 1 is recorded as 0.
            const auto* leaf = reinterpret_cast<const bspleaf_t*>(node);
            ed->leafnums[ed->num_leafs++] = static_cast<int32_t>(leaf - vm->worldmodel->leaflist) - 1;
            return;
        }
        const bspplane_t& plane = *node->plane;
        int sides;
        if (plane.type < 3) {
            // The result is 1 for the front, 2 for the back and 3 for both; a box that merely
            // touches the plane counts on one side.
            if (absmin[plane.type] >= plane.dist)
                sides = 1;
            else if (plane.dist < absmax[plane.type])
                sides = 3;
            else
                sides = 2;
        } else {
            sides = BoxOnPlaneSide(absmin, absmax, plane);
        }
        if (sides & 1) {
            if (!(sides & 2)) {
                node = node->children[0];
                continue;
            }
            SV_FindTouchedLeafs(ed, node->children[0]);
        }
        node = node->children[1];
    }
}
