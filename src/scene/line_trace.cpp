/*
 * Finds the nearest hit of a segment by testing it against each listed brush model in that model's
 * own space and keeping the smallest fraction. CL_TraceLine first brings the cached entity list up
 * to date, then calls the recursive hull walk, which writes the trace record only when it finds a
 * hit. The cache follows model changes alone, so origins are read afresh for each trace.
 */
#include "scene/line_trace.h"

#include <algorithm>
#include <array>

#include "models/model.h"
#include "scene/client_state.h"

namespace {

constexpr float DIST_EPSILON = 1.0f / 32;

// The entities whose model is a loaded brush model, rebuilt when the model counter moves.
struct brushentitylist_t {
    std::array<int, MAX_EDICTS> numbers;
    int count;
    int changecount;
    bool built;
};

brushentitylist_t brush_entities;

void RefreshBrushEntities() {
    // `built` is needed because a counter of 0 would otherwise match the zeroed list on the first
    // call.
    if (brush_entities.built && brush_entities.changecount == modelchangecount) return;
    brush_entities.built = true;
    brush_entities.changecount = modelchangecount;
    brush_entities.count = 0;
    if (!cl.entities) return;
    const int live = std::min(cl.numentities, cl.maxedicts);
    for (int i = 0; i < live; ++i) {
        const model_t* model = cl.entities[i].model;
        if (model && model->loadstate == 0 && model->modeltype == MODEL_BRUSH)
            brush_entities.numbers[brush_entities.count++] = i;
    }
}

float PlaneDistance(const bspplane_t& plane, const vec3_t& point) {
    // An axial plane's normal is the unit vector of its axis, so one component replaces the dot
    // product.
    if (plane.type < 3) return point[plane.type] - plane.dist;
    return DotProduct(plane.normal, point) - plane.dist;
}

vec3_t Lerp(const vec3_t& start, const vec3_t& end, float fraction) {
    return start + fraction * (end - start);
}

}  // namespace

int CL_RecursiveTraceLine(const cliphull_t& hull, const vec3_t& start, const vec3_t& end, int node, float f1, float f2,
                          const vec3_t& p1, const vec3_t& p2, linetrace_t& trace) {
    const clipnode_t* clipnode = nullptr;
    const bspplane_t* plane = nullptr;
    while (node >= 0) {
        clipnode = &hull.clipnodes[node];
        plane = &hull.planes[clipnode->planenum];
        const float d1 = PlaneDistance(*plane, p1);
        const float d2 = PlaneDistance(*plane, p2);
        if (d1 >= 0 && d2 >= 0)
            node = clipnode->children[0];
        else if (d1 < 0 && d2 < 0)
            node = clipnode->children[1];
        else
            break;
    }
    // Negative node numbers are contents: the whole piece lies in one leaf.
    if (node < 0) return node == CONTENT_SOLID ? 0 : 1;

    // Split where the whole segment crosses the plane, so that no error builds up from piece to piece.
    const float t1 = PlaneDistance(*plane, start);
    const float t2 = PlaneDistance(*plane, end);
    // Distances 30 and -10 give 30 / 40 = 0.75; the clamp keeps the split inside the current
    // piece.
    const float frac = std::clamp(t1 / (t1 - t2), f1, f2);
    const vec3_t mid = Lerp(start, end, frac);
    const int side = t1 < 0 ? 1 : 0;

    // The near half goes first, so the first hit recorded is the nearest in this hull.
    int r = CL_RecursiveTraceLine(hull, start, end, clipnode->children[side], f1, frac, p1, mid, trace);
    if (r != 1) return r;
    r = CL_RecursiveTraceLine(hull, start, end, clipnode->children[1 - side], frac, f2, mid, p2, trace);
    if (r != 0) return r;

    // The far side starts in solid: the hit is on this plane, a 1/32 unit off it towards the start.
    const float sign = side ? -1.0f : 1.0f;
    trace.normal = plane->normal * sign;
    const float s1 = t1 * sign;
    const float s2 = t2 * sign;
    // With 30 and -10 this gives (30 - 0.03125) / 40 = 0.7492; a start closer than 1/32 would go
    // negative and becomes 0.
    trace.fraction = std::clamp((s1 - DIST_EPSILON) / (s1 - s2), 0.0f, 1.0f);
    trace.endpos = Lerp(start, end, trace.fraction);
    return 2;
}

float CL_TraceLine(const vec3_t& start, const vec3_t& end, vec3_t& impact, vec3_t& normal, int* entity) {
    impact = end;
    normal = {{0, 0, 1}};
    if (entity) *entity = 0;
    float best = 1;

    RefreshBrushEntities();
    for (int i = 0; i < brush_entities.count; ++i) {
        const int number = brush_entities.numbers[i];
        const cliententity_t& ent = cl.entities[number];
        const cliphull_t& hull = ent.model->cliphulls[0];
        const vec3_t localstart = start - ent.origin;
        const vec3_t localend = end - ent.origin;
        linetrace_t trace = {1, {}, {}};
        // A start inside solid leaves the fraction at 1, so a model that contains the start does
        // not stop the segment.
        CL_RecursiveTraceLine(hull, localstart, localend, hull.firstclipnode, 0, 1, localstart, localend, trace);
        if (trace.fraction < best) {
            best = trace.fraction;
            impact = trace.endpos + ent.origin;
            normal = trace.normal;
            if (entity) *entity = number;
        }
        if (best <= 0) break;
    }
    return best;
}
