/*
 * Splits a polygon by recursion until no axis has a grid line far enough inside it, then stores
 * each remaining piece with its texture coordinates. Every level measures the bounds, cuts at the
 * first suitable axis and hands both halves to itself, so the remaining axes are dealt with
 * further down. The pieces are hunk allocations linked to the surface.
 */
#include "models/warp_subdivide.h"

#include <cfloat>
#include <cmath>

#include "core/cvar.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "models/model.h"
#include "models/model_table.h"

namespace {

constexpr int MAX_WARP_VERTS = 60;

void AddPiece(surface_t* surface, int numverts, const vec3_t* verts) {
    // The structure already holds one vertex of seven floats, so four vertices add 3 * 7 * 4 = 84
    // bytes.
    const int size = static_cast<int>(sizeof(surfacepoly_t)) + (numverts > 1 ? numverts - 1 : 0) * 7 * 4;
    auto* poly = static_cast<surfacepoly_t*>(Hunk_Alloc(size, "unknown"));
    poly->numverts = numverts;
    const float* s = surface->texinfo->vecs[0];
    const float* t = surface->texinfo->vecs[1];
    for (int i = 0; i < numverts; ++i) {
        float* out = poly->verts[i];
        const vec3_t& v = verts[i];
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
        // Plain dot products with the texture axes: no offset and no texture size are applied
        // here.
        out[3] = v[0] * s[0] + v[1] * s[1] + v[2] * s[2];
        out[4] = v[0] * t[0] + v[1] * t[1] + v[2] * t[2];
    }
    if (surface->polygon) {
        // Linking behind the head keeps the surface's first polygon first.
        poly->next = surface->polygon->next;
        surface->polygon->next = poly;
    } else {
        surface->polygon = poly;
    }
}

void Subdivide(surface_t* surface, int numverts, const vec3_t* verts) {
    if (numverts > MAX_WARP_VERTS) Sys_Error("numverts = %i", numverts);
    vec3_t mins = {{FLT_MAX, FLT_MAX, FLT_MAX}}, maxs = {{-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    for (int i = 0; i < numverts; ++i)
        for (int j = 0; j < 3; ++j) {
            if (verts[i][j] < mins[j]) mins[j] = verts[i][j];
            if (verts[i][j] > maxs[j]) maxs[j] = verts[i][j];
        }
    // A grid below one unit (gl_subdivide_size 0, say) would cut for ever: the polygon stays whole.
    const float grid = gl_subdivide_size.value;
    for (int axis = 0; grid >= 1 && axis < 3; ++axis) {
        // The grid line nearest the middle: with a grid of 128 and bounds 0 to 300, floor(150 /
        // 128 + 0.5) = 1 gives 128.
        const float m = grid * std::floor(((mins[axis] + maxs[axis]) * 0.5f) / grid + 0.5f);
        // Both halves must reach at least 8 units from the cut. This avoids slivers, and since
        // each cut shortens the extent, the recursion ends.
        if (maxs[axis] - m < 8 || m - mins[axis] < 8) continue;
        float dist[MAX_WARP_VERTS + 1];
        vec3_t closed[MAX_WARP_VERTS + 1];
        for (int j = 0; j < numverts; ++j) {
            closed[j] = verts[j];
            dist[j] = verts[j][axis] - m;
        }
        // Repeating the first vertex lets the loop treat the closing edge like the others.
        closed[numverts] = verts[0];
        dist[numverts] = dist[0];
        // Each input vertex adds at most two points, so the lists hold twice the limit; a larger piece is fatal
        // at the next level.
        vec3_t front[2 * MAX_WARP_VERTS + 2], back[2 * MAX_WARP_VERTS + 2];
        int nfront = 0, nback = 0;
        for (int j = 0; j < numverts; ++j) {
            // A vertex exactly on the cut goes to both halves, so its edges need no computed
            // crossing.
            if (dist[j] >= 0) front[nfront++] = closed[j];
            if (dist[j] <= 0) back[nback++] = closed[j];
            if (dist[j] == 0 || dist[j + 1] == 0) continue;
            if ((dist[j] > 0) == (dist[j + 1] > 0)) continue;
            // Distances 30 and -10 give 30 / 40 = 0.75 of the way along the edge.
            const float frac = dist[j] / (dist[j] - dist[j + 1]);
            const vec3_t point = closed[j] + (closed[j + 1] - closed[j]) * frac;
            front[nfront++] = point;
            back[nback++] = point;
        }
        Subdivide(surface, nfront, front);
        Subdivide(surface, nback, back);
        return;
    }
    AddPiece(surface, numverts, verts);
}

}  // namespace

void R_SubdivideWarpPolygon(surface_t* surface, int numverts, const float* positions) {
    // Checked before the copy, because `verts` has a fixed size.
    if (numverts > MAX_WARP_VERTS) Sys_Error("numverts = %i", numverts);
    vec3_t verts[MAX_WARP_VERTS];
    for (int i = 0; i < numverts; ++i)
        for (int j = 0; j < 3; ++j) verts[i][j] = positions[3 * i + j];
    Subdivide(surface, numverts, verts);
}
