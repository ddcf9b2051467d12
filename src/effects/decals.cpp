/*
 * Projects a square box onto the surfaces of a brush model and stores what it covers as triangles
 * taken from a shared free list. PSys_PlaceDecal finds the impact point, the entity and the
 * facing, draws a random turn, size and atlas frame, and hands them to PSys_ClipDecal. That builds
 * the box planes and texture mapping in one decalclip_t, which travels down through WalkNodes,
 * DecalSurface, ClipPolygon and Fragment. When the free list runs dry, Fragment sets the record's
 * full flag and the callers above it stop.
 */
#include "effects/decals.h"

#include <array>
#include <cmath>

#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "models/model.h"
#include "scene/client_state.h"
#include "scene/line_trace.h"

namespace {

constexpr float kOnPlane = 1.0f / 32;

// One placement: the box, the texture mapping and where the decals go.
struct decalclip_t {
    parttype_t* type;
    model_t* model;
    int entity;
    vec3_t centre, normal, saxis, taxis;
    // radius is the largest half extent of the box; WalkNodes compares it with the distance from
    // the centre to a node plane.
    float size, radius;
    // The normals point into the box, so a point is inside when its dot product with each normal
    // is at least the matching distance.
    vec3_t planenormals[6];
    float planedists[6];
    float sscale, scentre, tscale, tcentre;
    bool full;  // no free decal left
};

void Fragment(decalclip_t& c, const vec3_t (&tri)[3]) {
    partdecal_t* d = part_pools.freedecals;
    if (!d) {
        c.full = true;
        return;
    }
    part_pools.freedecals = d->next;
    parttype_t& t = *c.type;
    d->next = t.decals;
    t.decals = d;
    const bool flat = r_decal_noperpendicular.value != 0;
    for (int k = 0; k < 3; ++k) {
        d->corners[k] = tri[k];
        const vec3_t r = tri[k] - c.centre;
        // Maps the box onto the texture range: with size 32 and s from 0 to 1, an offset of -16
        // gives 0 and +16 gives 1.
        d->texcoords[k][0] = DotProduct(r, c.saxis) * c.sscale + c.scentre;
        d->texcoords[k][1] = DotProduct(r, c.taxis) * c.tscale + c.tcentre;
        // Opacity falls with distance from the centre along the normal: with size 32, 8 units off
        // gives 0.5 and 16 units gives 0.
        d->fades[k] = flat ? 1 : 1 - std::fabs(DotProduct(r, c.normal) * 2 / c.size);
    }
    d->entity = c.entity;
    d->model = c.model;
    // The triangle is born already aged: alpha and colour are advanced by this age and the end
    // time is brought forward by it. With die 10 and age 3 it has 7 seconds left.
    const float age = PSys_Uniform() * t.dierand;
    d->alpha = t.alpha + (t.die != 0 ? t.alphadelta * age : 0) + PSys_Uniform() * t.alpharand;
    if (t.colorindex < 0) {
        d->rgb = t.rgb;
    } else {
        // The sum is 64 bits wide so that a large colour index cannot overflow, and the test on
        // colorrand keeps the remainder from dividing by zero.
        const int64_t index = static_cast<int64_t>(t.colorindex) +
                              (t.colorrand > 0 ? static_cast<int>(PSys_Uniform() * 32767) % t.colorrand : 0);
        PSys_PaletteColour(index, d->rgb, d->alpha);
    }
    // One random value shared by the three channels. rgbrandsync blends between it (1, channels
    // vary together) and a separate draw for each channel (0).
    const float w = PSys_Uniform();
    for (int k = 0; k < 3; ++k)
        d->rgb[k] +=
            t.rgbrand[k] * ((1 - t.rgbrandsync[k]) * PSys_Uniform() + t.rgbrandsync[k] * w) + t.rgbdelta[k] * age;
    // Types that are not decals themselves keep their triangles 20 seconds longer.
    d->die = part_time + t.die - age + (t.ownstate.rendertype == PRT_DECAL ? 0 : 20);
    PSys_MarkRunning(t);
}

void ClipPolygon(decalclip_t& c, std::span<const vec3_t> polygon) {
    if (polygon.size() > DECAL_MAX_POLYGON || polygon.size() < 3) return;
    if (r_decal_noperpendicular.value != 0) {
        // Looks for the first fan triangle with a usable area, since collinear leading vertices
        // give a near-zero cross product. If none is found n stays zero and the polygon is
        // dropped.
        vec3_t n = vec3_origin;
        for (size_t j = 2; j < polygon.size(); ++j) {
            n = CrossProduct(polygon[1] - polygon[0], polygon[j] - polygon[0]);
            if (DotProduct(n, n) > 0.1f) break;
            n = vec3_origin;
        }
        if (n == vec3_origin) return;
        VectorNormalizeInPlace(n);
        // The winding normal must agree with the decal normal, within about 84 degrees. The sign
        // is opposite to the test in WalkNodes, which uses the surface's plane normal.
        if (DotProduct(n, c.normal) < 0.1f) return;
    }
    // Each plane adds at most one vertex, so six planes need room for six more.
    static std::array<vec3_t, DECAL_MAX_POLYGON + 8> buffers[2];
    std::copy(polygon.begin(), polygon.end(), buffers[0].begin());
    size_t count = polygon.size();
    int from = 0;
    // The two buffers swap roles after each plane because the clipper reads one while writing the
    // other. They are static, so this function must not be entered by two threads at once.
    for (int plane = 0; plane < 6; ++plane) {
        count = static_cast<size_t>(PSys_ClipPolyToPlane(std::span(buffers[from]).first(count), c.planenormals[plane],
                                                         c.planedists[plane], buffers[1 - from]));
        from = 1 - from;
        if (count < 3) return;
    }
    const auto& v = buffers[from];
    // Splits the convex remainder into a fan around vertex 0, last triangle first: five vertices
    // give (0,3,4), (0,2,3) and (0,1,2).
    for (size_t m = count; m >= 3 && !c.full; --m) {
        const vec3_t tri[3] = {v[0], v[m - 2], v[m - 1]};
        Fragment(c, tri);
    }
}

void DecalSurface(decalclip_t& c, const surface_t& s) {
    if (s.flags & (SURF_SKY | SURF_TURB)) return;
    if (!s.polygon) {
        // Lit surfaces get their polygons with the lightmaps; until then the edges give the same outline.
        if (s.numedges > DECAL_MAX_POLYGON || s.numedges < 3) return;
        std::array<vec3_t, DECAL_MAX_POLYGON> points;
        const model_t& m = *c.model;
        for (int i = 0; i < s.numedges; ++i) {
            // The sign of a surfedge gives its direction: 5 starts at the first vertex of edge 5,
            // -5 at its second. Widening before the negation keeps the lowest 32-bit value from
            // overflowing.
            const int32_t e = m.surfedgelist[s.firstedge + i];
            const auto& edge = m.edgelist[e >= 0 ? e : -static_cast<int64_t>(e)];
            points[static_cast<size_t>(i)] = m.vertexlist[e >= 0 ? edge[0] : edge[1]];
        }
        ClipPolygon(c, std::span(points).first(static_cast<size_t>(s.numedges)));
        return;
    }
    for (const surfacepoly_t* poly = s.polygon; poly && !c.full; poly = poly->next) {
        if (poly->numverts > DECAL_MAX_POLYGON || poly->numverts < 3) continue;
        std::array<vec3_t, DECAL_MAX_POLYGON> points;
        for (int i = 0; i < poly->numverts; ++i)
            points[i] = {{poly->verts[i][0], poly->verts[i][1], poly->verts[i][2]}};
        ClipPolygon(c, std::span(points).first(static_cast<size_t>(poly->numverts)));
    }
}

// Only the front child is visited by recursion; the back child continues the loop. A node farther
// away than the radius passes the walk to one side without testing its surfaces: with radius 16
// and the centre 40 in front, only children[0] is followed. Negative contents mark a leaf and end
// the walk.
void WalkNodes(decalclip_t& c, const bspnode_t* node) {
    const bool facing = r_decal_noperpendicular.value != 0;
    while (node && node->contents >= 0 && !c.full) {
        const float e = DotProduct(node->plane->normal, c.centre) - node->plane->dist;
        if (e > c.radius) {
            node = node->children[0];
            continue;
        }
        if (e < -c.radius) {
            node = node->children[1];
            continue;
        }
        for (uint32_t i = 0; i < node->surfacecount; ++i) {
            const surface_t& s = c.model->surfacelist[node->firstsurface + i];
            vec3_t n = s.plane->normal;
            if (s.flags & SURF_PLANEBACK) n = -n;
            // Keeps surfaces whose outward normal lies within 60 degrees of the reverse of the
            // decal normal.
            if (facing && DotProduct(n, c.normal) > -0.5f) continue;
            DecalSurface(c, s);
        }
        WalkNodes(c, node->children[0]);
        node = node->children[1];
    }
}

}  // namespace

// Requires at most DECAL_MAX_POLYGON + 8 input vertices, the size of the local arrays, and an
// output that does not overlap the input.
int PSys_ClipPolyToPlane(std::span<const vec3_t> in, const vec3_t& normal, float dist, std::span<vec3_t> out) {
    const size_t n = in.size();
    std::array<float, DECAL_MAX_POLYGON + 8> d;
    std::array<int, DECAL_MAX_POLYGON + 8> side;  // -1 outside, 0 on, 1 inside
    int outside = 0;
    for (size_t i = 0; i < n; ++i) {
        d[i] = DotProduct(in[i], normal) - dist;
        side[i] = d[i] < -kOnPlane ? -1 : d[i] > kOnPlane ? 1 : 0;
        outside += side[i] < 0;
    }
    if (outside == static_cast<int>(n)) return 0;
    if (outside == 0) {
        std::copy(in.begin(), in.end(), out.begin());
        return static_cast<int>(n);
    }
    size_t m = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (side[i] >= 0) out[m++] = in[i];
        // A vertex is added only where an edge runs from strictly inside to strictly outside or
        // back. A vertex on the plane is already the crossing point, so it is not doubled.
        if (side[i] != 0 && side[j] != 0 && side[i] != side[j]) {
            // Distances 3 and -1 give f = 0.75. The signs differ, so the divisor cannot be zero.
            const float f = d[i] / (d[i] - d[j]);
            out[m++] = in[i] + (in[j] - in[i]) * f;
        }
    }
    return static_cast<int>(m);
}

void PSys_DecalAxes(const vec3_t& normal, float degrees, vec3_t& taxis, vec3_t& saxis) {
    vec3_t w = {{1, 1, 1}};
    VectorNormalizeInPlace(w);
    vec3_t t = CrossProduct(normal, w);
    // A normal along the diagonal has no cross product with it.
    if (DotProduct(t, t) < 1e-6f) t = VectorMakePerpendicular(normal);
    t = VectorRotateAboutAxis(normal, t, degrees);
    VectorNormalizeInPlace(t);
    taxis = t;
    // S is derived from the turned T, so the pair stays perpendicular whatever the angle.
    saxis = CrossProduct(normal, t);
    VectorNormalizeInPlace(saxis);
}

void PSys_ClipDecal(parttype_t& type, model_t* model, int entity, const vec3_t& centre, const vec3_t& normal,
                    const vec3_t& taxis, const vec3_t& saxis, float size, const uint32_t clipflags[2],
                    float atlasshift) {
    (void)clipflags;  // kept with the type; they select nothing yet
    if (!model || model->loadstate != 0 || model->modeltype != MODEL_BRUSH || !model->nodelist) return;
    // Written as a negation so that NaN is rejected too; size is a divisor further down.
    if (!(size > 0)) return;
    decalclip_t c = {};
    c.type = &type;
    c.model = model;
    c.entity = entity;
    c.centre = centre;
    c.normal = normal;
    c.saxis = saxis;
    c.taxis = taxis;
    c.size = size;
    const vec3_t axes[3] = {saxis, taxis, normal};
    for (int a = 0; a < 3; ++a) {
        // An axis that is not of unit length stretches the box along itself. With unit axes, size
        // 32 and the centre at 100, the pair of planes bounds 84 to 116.
        const float half = VectorLength(axes[a]) * size / 2;
        vec3_t unit = axes[a];
        VectorNormalizeInPlace(unit);
        c.planenormals[2 * a] = unit;
        c.planedists[2 * a] = DotProduct(centre, unit) - half;
        c.planenormals[2 * a + 1] = -unit;
        c.planedists[2 * a + 1] = DotProduct(centre, -unit) - half;
        c.radius = std::max(c.radius, half);
    }
    c.sscale = (type.s2 - type.s1) / size;
    c.scentre = type.s1 + (type.s2 - type.s1) / 2 + atlasshift;
    c.tscale = (type.t2 - type.t1) / size;
    c.tcentre = type.t1 + (type.t2 - type.t1) / 2;
    // The walk starts at the model's own head node, which need not be node 0.
    const int head = model->cliphulls[0].firstclipnode;
    if (head < 0 || head >= model->nodecount) return;
    WalkNodes(c, &model->nodelist[head]);
}

bool PSys_PlaceDecal(parttype_t& t, const vec3_t& origin, const vec3_t* direction) {
    if (!part_pools.freedecals) return false;
    vec3_t impact = origin, facing = {{0, 0.7071f, 0.7071f}}, normal;
    int entity = 0;
    if (direction && !(*direction == vec3_origin)) {
        // The trace runs from one direction length before the origin to one beyond it, so the
        // length of the vector sets the reach.
        CL_TraceLine(origin - *direction, origin + *direction, impact, normal, &entity);
        facing = *direction;
    } else {
        // Only a fraction below 1 replaces the default facing and impact, and on a tie the earlier
        // axis wins.
        float best = 1;
        const vec3_t steps[6] = {{{-1, 0, 0}}, {{0, -1, 0}}, {{0, 0, -1}}, {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}};
        for (const vec3_t& a : steps) {
            vec3_t hit, n;
            int e = 0;
            const float f = CL_TraceLine(origin + a * 16, origin - a * 16, hit, n, &e);
            if (f < best) {
                best = f;
                impact = hit;
                entity = e;
                facing = n;
            }
        }
    }
    model_t* model = cl.worldmodel;
    if (entity != 0 && cl.entities && entity < cl.maxedicts && cl.entities[entity].model) {
        model = cl.entities[entity].model;
        // Surfaces are stored relative to the model, so the impact point is moved by the entity's
        // origin before clipping.
        impact -= cl.entities[entity].origin;
    } else {
        entity = 0;
    }
    if (!model) return false;
    vec3_t n = -facing;
    VectorNormalizeInPlace(n);
    vec3_t taxis, saxis;
    PSys_DecalAxes(n, PSys_Uniform() * 360, taxis, saxis);
    const float size = PSys_Uniform() * t.scalerand + t.scale;
    // Picks a random frame: four frames with a step of 0.25 shift s by 0, 0.25, 0.5 or 0.75.
    const float shift = t.atlasframes > 1
                            ? static_cast<float>(static_cast<int>(PSys_Uniform() * 32767) % t.atlasframes) * t.atlasstep
                            : 0;
    PSys_ClipDecal(t, model, entity, impact, n, taxis, saxis, size, t.clipdecalflags, shift);
    // True means that the attempt was made, even when no surface lay inside the box.
    return true;
}
