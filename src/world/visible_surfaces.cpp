/*
 * Finds the world surfaces the viewer may see and links them into chain 0 of their textures for
 * the chain drawing. R_ChooseVisibility supplies a bit row of potentially visible leaves; one of
 * two markers then drops leaves outside the frustum and surfaces facing away, and passes the rest
 * to MarkVisible. R_MarkSurfaces works leaf by leaf, while R_MarkSurfacesSIMD tests eight at a
 * time on arrays that R_BuildSimdArrays must have filled for the same world. Both read the origin
 * and frustum in r_frame, so these must be set first.
 */
#include "world/visible_surfaces.h"

#include <emmintrin.h>

#include <cstring>

#include "core/hunk.h"
#include "models/model.h"
#include "models/model_table.h"
#include "models/visibility.h"
#include "scene/client_state.h"
#include "world/entity_fragments.h"
#include "world/lightmap_atlas.h"
#include "world/lightmap_cpu.h"
#include "world/view.h"
#include "world/world_cvars.h"

simdarrays_t r_simd_arrays;

namespace {

constexpr float FAT_PVS_RADIUS = 8;

// R_ChooseVisibility may return a pointer into this buffer; it holds good until the next call that
// refills it.
std::vector<uint8_t> fatvis;

// ORs the rows of every leaf within 8 units of the point into `fatvis`.
void AddToFatVisibility(const model_t* world, const vec3_t& origin, const bspnode_t* node) {
    while (node->contents >= 0) {
        const bspplane_t* plane = node->plane;
        const float d =
            plane->type < 3 ? origin[plane->type] - plane->dist : DotProduct(origin, plane->normal) - plane->dist;
        if (d > FAT_PVS_RADIUS) {
            node = node->children[0];
        } else if (d < -FAT_PVS_RADIUS) {
            node = node->children[1];
        } else {
            AddToFatVisibility(world, origin, node->children[0]);
            node = node->children[1];
        }
    }
    if (node->contents == CONTENT_SOLID) return;
    const uint8_t* row = Mod_LeafVisibility(reinterpret_cast<const bspleaf_t*>(node), world);
    for (size_t i = 0; i < fatvis.size(); ++i) fatvis[i] |= row[i];
}

// True if the leaf touches any turbulent surface. The merged row then covers leaves on both sides
// of a nearby liquid surface, not just the one holding the eye.
bool NearLiquid(const model_t* world, const bspleaf_t* leaf) {
    for (int i = 0; i < leaf->marksurfacecount; ++i)
        if (world->surfacelist[leaf->firstmarksurface[i]].flags & SURF_TURB) return true;
    return false;
}

// Bit i stands for leaflist[i + 1], as leaf 0 has no bit. Leaf 10 is i = 9: byte 1, bit 1.
bool LeafVisible(const uint8_t* vis, int i) {
    return vis[i >> 3] & (1 << (i & 7));
}

// Sky leaves lose only their surfaces; their entity fragments are still stored.
bool SkipsSurfaces(const bspleaf_t* leaf) {
    return r_oldskyleaf.value == 0 && leaf->contents == CONTENT_SKY;
}

// SURF_PLANEBACK surfaces face against their plane's normal, so they are seen from its negative
// side. An eye exactly on the plane counts as in front.
bool FacesView(const surface_t* s) {
    const bspplane_t* p = s->plane;
    const float d =
        p->type < 3 ? r_frame.vieworigin[p->type] - p->dist : DotProduct(r_frame.vieworigin, p->normal) - p->dist;
    return (d < 0) == ((s->flags & SURF_PLANEBACK) != 0);
}

// Must run at most once per surface and frame: pushing the chain's head again would link it to
// itself and the walk would never end. The CPU path updates the lightmap here; otherwise the
// surface's block is only flagged as changed, if it has one.
inline void MarkVisible(surface_t* surface, bool cpupath) {
    ++r_frame.stats.world_marked;
    maptexture_t* texture = surface->texinfo->texture;
    surface->texturechain = static_cast<surface_t*>(texture->chains[0]);
    texture->chains[0] = surface;
    if (cpupath)
        R_UpdateSurfaceLightmap(surface);
    else if (surface->lightmapblock >= 0)
        lightmap_blocks[static_cast<size_t>(surface->lightmapblock)].changed = 1;
    if (texture->warpimage) texture->warpdirty = 1;
}

}  // namespace

bool R_CullBox(const vec3_t& mins, const vec3_t& maxs) {
    for (const bspplane_t& p : r_frame.frustumplanes) {
        vec3_t corner;
        // Takes the corner farthest along the normal, with mins where signbits marks the axis and
        // maxs elsewhere. If even that corner is behind the plane, the whole box is. A box outside
        // the view but not wholly behind a single plane is kept.
        for (int k = 0; k < 3; ++k) corner[k] = (p.signbits & (1 << k)) ? mins[k] : maxs[k];
        if (p.dist > DotProduct(corner, p.normal)) return true;
    }
    return false;
}

// A viewer in solid or sky has no useful row of its own, so it gets the no-vis row, as with
// r_novis. The order matters: the liquid test runs only for other leaves.
const uint8_t* R_ChooseVisibility(const model_t* world, const bspleaf_t* leaf, const vec3_t& origin) {
    if (r_novis.value != 0 || leaf->contents == CONTENT_SOLID || leaf->contents == CONTENT_SKY)
        return Mod_NoVisPVS(world);
    if (NearLiquid(world, leaf)) {
        // One bit per leaf, rounded up to whole bytes: 10 leaves take 2. The clearing is needed
        // because rows are ORed in.
        fatvis.assign(static_cast<size_t>((world->leafcount + 7) / 8), 0);
        AddToFatVisibility(world, origin, world->nodelist);
        return fatvis.data();
    }
    return Mod_LeafVisibility(leaf, world);
}

void R_MarkVisibleSurface(surface_t* surface) {
    MarkVisible(surface, r_gpulightmapupdate.value == 0);
}

void R_MarkSurfaces(const uint8_t* vis) {
    const model_t* world = cl.worldmodel;
    const bool cpupath = r_gpulightmapupdate.value == 0;
    // Bits at or above the leaf count are padding of the last byte.
    for (int i = 0; i < world->leafcount; ++i) {
        if (!LeafVisible(vis, i)) continue;
        bspleaf_t* leaf = &world->leaflist[i + 1];
        const vec3_t mins = {{leaf->minmaxs[0], leaf->minmaxs[1], leaf->minmaxs[2]}};
        const vec3_t maxs = {{leaf->minmaxs[3], leaf->minmaxs[4], leaf->minmaxs[5]}};
        if (R_CullBox(mins, maxs)) continue;
        if (!SkipsSurfaces(leaf)) {
            for (int j = 0; j < leaf->marksurfacecount; ++j) {
                surface_t* surface = &world->surfacelist[leaf->firstmarksurface[j]];
                // Neighbouring leaves share surfaces. The stamp is set before the facing test, so
                // a surface turned away is not tested again either.
                if (surface->visframe == r_frame.visnumber) continue;
                surface->visframe = r_frame.visnumber;
                if (FacesView(surface)) MarkVisible(surface, cpupath);
            }
        }
        if (leaf->efrags) R_StoreEfrags(&leaf->efrags, r_frame.framenumber);
    }
}

// Stores bounds and planes in groups of eight, one run of 8 floats per component, so that four
// neighbours load at once. The counts and contents are taken from this world, so another world
// needs a new build.
void R_BuildSimdArrays(const model_t* world) {
    simdarrays_t& a = r_simd_arrays;
    a.numleafs = world->leafcount;
    a.numsurfaces = world->surfacecount;
    const int leafgroups = (a.numleafs + 7) / 8, surfacegroups = (a.numsurfaces + 7) / 8;
    a.leafbounds = static_cast<float*>(Hunk_Alloc(leafgroups * 48 * 4 + 4, "unknown"));
    a.visiblebits = static_cast<uint8_t*>(Hunk_Alloc(surfacegroups + 1, "unknown"));
    a.surfaceplanes = static_cast<float*>(Hunk_Alloc(surfacegroups * 32 * 4 + 4, "unknown"));
    for (int i = 1; i <= a.numleafs; ++i) {
        const bspleaf_t& leaf = world->leaflist[i];
        // A leaf group is 48 floats: min x, max x, min y, max y, min z, max z. Leaf 10 lands in
        // group 1, slot 1, with its min y at 48 + 16 + 1 = 65.
        float* group = a.leafbounds + (i - 1) / 8 * 48;
        const int k = (i - 1) % 8;
        for (int axis = 0; axis < 3; ++axis) {
            group[(axis * 2) * 8 + k] = leaf.minmaxs[axis];
            group[(axis * 2 + 1) * 8 + k] = leaf.minmaxs[3 + axis];
        }
    }
    for (int i = 0; i < a.numsurfaces; ++i) {
        const surface_t& s = world->surfacelist[i];
        float* group = a.surfaceplanes + i / 8 * 32;
        // Flipping normal and distance of SURF_PLANEBACK surfaces lets one comparison serve both
        // kinds.
        const float sign = (s.flags & SURF_PLANEBACK) ? -1.0f : 1.0f;
        for (int k = 0; k < 3; ++k) group[k * 8 + i % 8] = sign * s.plane->normal[k];
        group[24 + i % 8] = sign * s.plane->dist;
    }
}

// Works in two passes: visible leaves set the bits of their surfaces, then the set bits are tested
// for facing and marked. The bit array takes the place of visframe, since a surface shared by
// several leaves still sets one bit.
void R_MarkSurfacesSIMD(const uint8_t* vis) {
    const model_t* world = cl.worldmodel;
    const bool cpupath = r_gpulightmapupdate.value == 0;
    simdarrays_t& a = r_simd_arrays;
    const int surfacebytes = (a.numsurfaces + 7) / 8;
    std::memset(a.visiblebits, 0, static_cast<size_t>(surfacebytes));
    const int leafgroups = (a.numleafs + 7) / 8;
    // Each visibility byte matches one group of eight leaves. With 10 leaves the second group
    // keeps only bits 0 and 1 (mask 3), so its unfilled slots are never used as leaves.
    for (int g = 0; g < leafgroups; ++g) {
        int keep = vis[g];
        // Bits at or above the leaf count are padding of the last byte.
        if (g == leafgroups - 1 && a.numleafs % 8) keep &= (1 << (a.numleafs % 8)) - 1;
        if (!keep) continue;
        const float* group = a.leafbounds + g * 48;
        for (const bspplane_t& p : r_frame.frustumplanes) {
            __m128 dot[2];
            for (int half = 0; half < 2; ++half) {
                __m128 sum = _mm_setzero_ps();
                for (int axis = 0; axis < 3; ++axis) {
                    // The corner choice of R_CullBox as a run number: for y, run 2 (min) if the
                    // sign bit is set, else run 3 (max).
                    const int run = axis * 2 + ((p.signbits & (1 << axis)) ? 0 : 1);
                    const __m128 c = _mm_loadu_ps(group + run * 8 + half * 4);
                    sum = _mm_add_ps(sum, _mm_mul_ps(c, _mm_set1_ps(p.normal[axis])));
                }
                dot[half] = sum;
            }
            const __m128 dist = _mm_set1_ps(p.dist);
            // Bits 0 to 3 come from the first four leaves and 4 to 7 from the last four. A leaf
            // must pass all four planes, so the masks are ANDed and an empty one ends the loop
            // early.
            const int inside = _mm_movemask_ps(_mm_cmplt_ps(dist, dot[0])) | _mm_movemask_ps(_mm_cmplt_ps(dist, dot[1]))
                                                                                 << 4;
            keep &= inside;
            if (!keep) break;
        }
        for (int k = 0; k < 8; ++k) {
            if (!(keep & (1 << k))) continue;
            bspleaf_t* leaf = &world->leaflist[g * 8 + k + 1];
            if (!SkipsSurfaces(leaf)) {
                for (int j = 0; j < leaf->marksurfacecount; ++j) {
                    const int n = leaf->firstmarksurface[j];
                    a.visiblebits[n >> 3] |= static_cast<uint8_t>(1 << (n & 7));
                }
            }
            if (leaf->efrags) R_StoreEfrags(&leaf->efrags, r_frame.framenumber);
        }
    }
    const __m128 ox = _mm_set1_ps(r_frame.vieworigin[0]), oy = _mm_set1_ps(r_frame.vieworigin[1]),
                 oz = _mm_set1_ps(r_frame.vieworigin[2]);
    for (int g = 0; g < surfacebytes; ++g) {
        int bits = a.visiblebits[g];
        if (!bits) continue;
        const float* group = a.surfaceplanes + g * 32;
        int front = 0;
        for (int half = 0; half < 2; ++half) {
            const float* h = group + half * 4;
            const __m128 d =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(h), ox), _mm_mul_ps(_mm_loadu_ps(h + 8), oy)),
                           _mm_mul_ps(_mm_loadu_ps(h + 16), oz));
            // Bit k is set when the eye lies strictly in front of surface g * 8 + k; run 24 to 31
            // of the group holds the distances.
            front |= _mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(h + 24), d)) << (half * 4);
        }
        // Unfilled slots of the last group have no bit set by any leaf, so this AND also keeps
        // them from being marked.
        bits &= front;
        for (int k = 0; k < 8; ++k)
            if (bits & (1 << k)) MarkVisible(&world->surfacelist[g * 8 + k], cpupath);
    }
}
