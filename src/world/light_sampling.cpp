/*
 * Finds the light at a point by tracing straight down through the node tree and blending the four
 * lightmap samples around the hit. `R_LightPoint` first tries the caller's cache, otherwise runs
 * the trace, which records its hit in the cache; the sampler then reads the surface from there.
 * The colour comes back in the global `sampledlight`, which the next call overwrites.
 */
#include "world/light_sampling.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "models/model.h"
#include "scene/entities.h"
#include "world/light_styles.h"

vec3_t sampledlight;

namespace {

constexpr float TRACE_DEPTH = 8192;

// `point` stays the start of the whole trace while the recursion cuts the segment into pieces.
// `maxdist` is the depth beyond which a lit surface no longer counts; it shrinks as unlit surfaces
// are crossed.
struct trace_t {
    const model_t* world;
    lightpointcache_t* cache;
    vec3_t point;
    float maxdist;
};

float PlaneDistance(const bspplane_t* plane, const vec3_t& v) {
    return plane->type < 3 ? v[plane->type] - plane->dist : DotProduct(v, plane->normal) - plane->dist;
}

// 1 when the search is settled.
int R_LightPointOnNode(trace_t& trace, const bspnode_t* node, const vec3_t& start, const vec3_t& end) {
    if (node->contents < 0) return 0;
    const float front = PlaneDistance(node->plane, start);
    const float back = PlaneDistance(node->plane, end);
    const int side = front < 0;
    if ((back < 0) == side) return R_LightPointOnNode(trace, node->children[side], start, end);
    const vec3_t mid = start + (end - start) * (front / (front - back));
    if (R_LightPointOnNode(trace, node->children[side], start, mid)) return 1;

    for (uint32_t i = 0; i < node->surfacecount; ++i) {
        const int number = static_cast<int>(node->firstsurface + i);
        const surface_t* surface = &trace.world->surfacelist[number];
        if (surface->flags & SURF_NOLIGHTMAP) continue;
        const texinfo_t* info = surface->texinfo;
        const double fs = static_cast<double>(mid[0]) * info->vecs[0][0] +
                          static_cast<double>(mid[1]) * info->vecs[0][1] +
                          static_cast<double>(mid[2]) * info->vecs[0][2] + info->vecs[0][3];
        const double ft = static_cast<double>(mid[0]) * info->vecs[1][0] +
                          static_cast<double>(mid[1]) * info->vecs[1][1] +
                          static_cast<double>(mid[2]) * info->vecs[1][2] + info->vecs[1][3];
        const int ds = FloatToInt<int>(fs), dt = FloatToInt<int>(ft);
        // The minimums are compared before subtracting, and the extents after, so only a crossing
        // inside the surface's texture rectangle goes on.
        if (ds < surface->texturemins[0] || dt < surface->texturemins[1]) continue;
        const int s = ds - surface->texturemins[0], t = dt - surface->texturemins[1];
        if (s > surface->extents[0] || t > surface->extents[1]) continue;
        const float pointdist = PlaneDistance(surface->plane, trace.point);
        const float enddist = PlaneDistance(surface->plane, end);
        // Distance from the trace's start to the surface's plane. From 100 units above a floor
        // with the end 8092 below it, 8192 * 100 / (100 + 8092) = 100. The ratio holds for a
        // shortened `end` as well, since it lies on the same line.
        const float hit = VectorLength(end - trace.point) * pointdist / (pointdist - enddist);
        if (surface->samples) {
            lightpointcache_t& c = *trace.cache;
            if (trace.maxdist > hit) {
                c.surface = number + 1;
                c.ds = static_cast<uint16_t>(s);
                c.dt = static_cast<uint16_t>(t);
            } else {
                // The lit surface lies too far below an unlit one: the search still ends, but with
                // no surface to sample, so the result is black.
                c.surface = -1;
            }
            return 1;
        }
        // An unlit surface lets the trace through for 8 more units. If it is hit at 100, a lit
        // surface at 105 still counts and one at 120 does not.
        trace.maxdist = std::min(trace.maxdist, hit + 8);
    }
    return R_LightPointOnNode(trace, node->children[!side], mid, end);
}

// Only a recorded surface is reused; 0 (nothing hit) and -1 (blocked) are traced again. The upper
// bound keeps a number from a larger map from indexing past this one's surfaces. The distance is
// taken from the point last traced, so slow movement adds up until it forces a new trace.
bool CacheHolds(const model_t* world, const lightpointcache_t* cache, const vec3_t& point) {
    if (!cache || cache->surface < 1 || cache->surface > world->surfacecount) return false;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(cache->point[k] - point[k]) >= 1) return false;
    return true;
}

}  // namespace

// The surface must have samples; the trace records no other kind. There is one sample per 16
// units, so an extent of 32 has 3 columns, and ds = 20 lies 4/16 of the way from column 1 to
// column 2.
void R_SampleSurfaceLight(const surface_t* surface, int ds, int dt) {
    const int w = (surface->extents[0] >> 4) + 1, h = (surface->extents[1] >> 4) + 1;
    const int s0 = ds >> 4, t0 = dt >> 4;
    // The far column and row have weight 0 there; reading them would leave the samples.
    const int s1 = std::min(s0 + 1, w - 1), t1 = std::min(t0 + 1, h - 1);
    const int fs = ds & 15, ft = dt & 15;
    int c[2][2][3] = {};
    const uint8_t* samples = surface->samples;
    // Each style has its own full set of w * h RGB samples, stored one after another; 255 ends the
    // list. Scaled sums are kept as integers and divided by 256 at the end: a sample of 100 at
    // style value 264 gives 26400 / 256 = 103.125.
    for (int i = 0; i < 4 && surface->styles[i] != 255; ++i, samples += w * h * 3) {
        const int scale = lightstylevalues[surface->styles[i]];
        const int rows[2] = {t0, t1}, cols[2] = {s0, s1};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                for (int k = 0; k < 3; ++k) c[y][x][k] += scale * samples[(rows[y] * w + cols[x]) * 3 + k];
    }
    for (int k = 0; k < 3; ++k) {
        const int top = c[0][0][k] + ((fs * (c[0][1][k] - c[0][0][k])) >> 4);
        const int bottom = c[1][0][k] + ((fs * (c[1][1][k] - c[1][0][k])) >> 4);
        const int value = top + (((bottom - top) * ft) >> 4);
        sampledlight[k] = static_cast<float>(value) / 256.0f;
    }
}

int R_LightPoint(const model_t* world, const vec3_t& point, lightpointcache_t* cache) {
    if (!world || !world->lightsamples) {
        sampledlight = {{255, 255, 255}};
        return 255;
    }
    sampledlight = vec3_origin;
    lightpointcache_t scratch = {};
    if (!CacheHolds(world, cache, point)) {
        lightpointcache_t* c = cache ? cache : &scratch;
        // Cleared before the trace, which writes the field only when it settles; a miss must not
        // leave the old surface behind.
        c->surface = 0;
        c->point = point;
        trace_t trace = {world, c, point, TRACE_DEPTH};
        const vec3_t end = point - vec3_t{{0, 0, TRACE_DEPTH}};
        R_LightPointOnNode(trace, world->nodelist, point, end);
        cache = c;
    }
    // Sampling runs on a cache hit too, so animated styles still change the light of an entity
    // that stands still. The stored number is one above the surface's index, which leaves 0 free
    // for "none".
    if (cache->surface > 0) R_SampleSurfaceLight(&world->surfacelist[cache->surface - 1], cache->ds, cache->dt);
    return FloatToInt<int>((sampledlight[0] + sampledlight[1] + sampledlight[2]) * 0.33333334f);
}
