/*
 * Makes model surfaces emit effects at a rate proportional to their area. Surfaces are cut into
 * triangles, kept in blocks owned by the model and linked into one list; each triangle carries its
 * own next emission time, measured on the model's emitter clock. The per-frame call advances that
 * clock and lets every triangle with a usable effect catch up, until particles or the turn limit
 * run out. Freeing drops the blocks, the list and the clock together.
 */
#include "effects/surface_emitters.h"

#include <cmath>
#include <cstdlib>

#include "core/console.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "models/model.h"
#include "scene/camera.h"

namespace {

constexpr int kBlockSize = 1024;
constexpr int kMaxVerts = 64;
// Emissions one call makes before the schedules give up on catching up with the clock.
constexpr int kMaxTurns = 262144;

// `surface` is borrowed from the model and is read again at each emission for its plane.
struct emittertri_t {
    emittertri_t* next;
    vec3_t p0, e1, e2;
    float weight;
    double nextemit;
    int32_t effect;
    surface_t* surface;
};

struct emitterblock_t {
    emitterblock_t* previous;
    int count;
    emittertri_t tris[kBlockSize];
};

// Hands out records from the newest block and chains a new one when it is full. Blocks never move,
// so list pointers into them stay valid. Returns null when memory runs out.
emittertri_t* TakeRecord(model_t* model) {
    auto* block = static_cast<emitterblock_t*>(model->emitterstorage);
    if (!block || block->count == kBlockSize) {
        auto* fresh = static_cast<emitterblock_t*>(std::calloc(1, sizeof(emitterblock_t)));
        if (!fresh) return nullptr;
        fresh->previous = block;
        model->emitterstorage = fresh;
        block = fresh;
    }
    return &block->tris[block->count++];
}

// A negative surfedge walks its edge backwards, so the edge's second vertex comes first.
vec3_t SurfaceVertex(const model_t& model, int32_t surfedge) {
    const int32_t edge = surfedge >= 0 ? surfedge : -surfedge;
    const uint32_t v = model.edgelist[edge][surfedge >= 0 ? 0 : 1];
    return model.vertexlist[v];
}

float SineBetween(const vec3_t& a, const vec3_t& b) {
    const float la = VectorLength(a), lb = VectorLength(b);
    if (la == 0 || lb == 0) return 0;
    // Rounding can push the quotient just past 1, where acos has no result.
    const float c = std::fmax(-1.0f, std::fmin(1.0f, DotProduct(a, b) / (la * lb)));
    return part_sin[PSys_AngleIndex(std::acos(c))];
}

}  // namespace

void PSys_AddSurfaceEmitter(model_t* model, surface_t* surface, int effect) {
    if (effect < 0 || effect >= part_numtypes) return;
    vec3_t verts[kMaxVerts];
    int k = 0;
    for (int i = 0; i < surface->numedges; ++i) {
        if (k == kMaxVerts - 1) {
            Con_SafePrintf("Too many verts on sky surface\n");
            return;
        }
        verts[k++] = SurfaceVertex(*model, model->surfedgelist[surface->firstedge + i]);
    }
    if (k < 3) return;
    // A fan around the first vertex: five vertices give three triangles.
    for (int i = 1; i + 1 < k; ++i) {
        emittertri_t* tri = TakeRecord(model);
        if (!tri) return;
        tri->p0 = verts[0];
        tri->e1 = verts[i] - verts[0];
        tri->e2 = verts[i + 1] - verts[0];
        // Twice the triangle's area: perpendicular edges of 100 and 200 give 20000.
        tri->weight = VectorLength(tri->e1) * VectorLength(tri->e2) * SineBetween(tri->e1, tri->e2);
        tri->nextemit = model->emittertime;
        tri->effect = effect;
        tri->surface = surface;
        // A triangle without area is never linked; its record, the last one taken, goes back to
        // the block.
        if (!(tri->weight > 0)) {
            --static_cast<emitterblock_t*>(model->emitterstorage)->count;
            continue;
        }
        tri->next = static_cast<emittertri_t*>(model->emittertriangles);
        model->emittertriangles = tri;
    }
}

void PSys_FreeSurfaceEmitters(model_t* model) {
    auto* block = static_cast<emitterblock_t*>(model->emitterstorage);
    while (block) {
        emitterblock_t* previous = block->previous;
        std::free(block);
        block = previous;
    }
    model->emitterstorage = nullptr;
    model->emittertriangles = nullptr;
    model->emittertime = 0;
}

double PSys_EmitSurfaceEffects(model_t* model, const vec3_t& forward, const vec3_t& right, const vec3_t& up,
                               const vec3_t& origin, float dt) {
    // The clock stands still while the quantity is 0, so no backlog builds up.
    if (r_part_rain_quantity.value == 0) return model->emittertime;
    model->emittertime += dt;
    int turns = 0;
    for (auto* tri = static_cast<emittertri_t*>(model->emittertriangles); tri; tri = tri->next) {
        if (!PSys_IsDefined(tri->effect)) continue;
        // With quantity 1, weight 20000 and rain frequency 1, the triangle emits every 0.5
        // seconds.
        const double interval = 10000.0 / (static_cast<double>(r_part_rain_quantity.value) * tri->weight *
                                           PSys_Type(tri->effect).rainfrequency);
        // An interval that is not above 0 would never bring the schedule up to the clock.
        if (!(interval > 0) || !std::isfinite(interval)) continue;
        while (tri->nextemit < model->emittertime) {
            // The remaining schedules keep their backlog for a later call.
            if (!part_pools.freeparticles) return model->emittertime;
            if (++turns > kMaxTurns) {
                // Earlier triangles have already caught up, so only this one and those after it
                // skip their backlog.
                for (auto* t = tri; t; t = t->next) t->nextemit = std::fmax(t->nextemit, model->emittertime);
                return model->emittertime;
            }
            // Advancing before the rejections below lets a discarded point use up its turn, so the
            // loop always progresses.
            tri->nextemit += interval;
            const float a = PSys_Uniform() * PSys_Uniform();
            // Limiting b to 1 - a keeps the point inside the triangle.
            const float b = PSys_Uniform() * (1 - a);
            const vec3_t p = tri->p0 + tri->e1 * a + tri->e2 * b;
            // Model space to the world: x along forward, y against right, z along up.
            vec3_t point = origin + forward * p[0] - right * p[1] + up * p[2];
            // The random limit thins emissions with distance: about half survive at 768 units,
            // none beyond 1536.
            if (VectorLength(point - r_camera.vieworg) > PSys_Uniform() * 1536) continue;
            vec3_t n = tri->surface->plane->normal;
            if (tri->surface->flags & SURF_PLANEBACK) n = -n;
            const vec3_t dir = forward * n[0] - right * n[1] + up * n[2];
            // Lifts the point half a unit off the surface before its contents are tested.
            point += dir * 0.5f;
            if (PSys_ContentsBits(point) & 1) continue;
            PSys_RunEffect(point, &dir, 1, tri->effect, nullptr);
        }
    }
    return model->emittertime;
}
