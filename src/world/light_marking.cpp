/*
 * Walks down the node tree with one light and sets its bit on the surfaces within reach. Planes
 * farther away than the light's radius send the walk down one side only; at nearer planes the
 * node's own surfaces are tested and both sides followed. Marks carry the frame's
 * `lightmarknumber`, so old bits need no separate clearing pass.
 */
#include "world/light_marking.h"

#include <algorithm>

#include "core/numbers.h"
#include "models/model.h"
#include "scene/dynamic_lights.h"
#include "world/view.h"

namespace {

// Drops the light onto the surface's plane, finds its position in texture space and measures how
// far that lies outside the surface's rectangle. `dist` is the signed distance to the plane. With
// radius 200, dist 100 and s 150 past the edge, 22500 + 10000 is below 40000 and the surface is
// marked; at 180 past it, 42400 is not.
void MarkSurface(surface_t* surface, const dynamiclight_t* light, int bit, float dist) {
    const bspplane_t* plane = surface->plane;
    const texinfo_t* info = surface->texinfo;
    const vec3_t impact = light->origin - plane->normal * dist;
    const float s = impact[0] * info->vecs[0][0] + impact[1] * info->vecs[0][1] + impact[2] * info->vecs[0][2] +
                    info->vecs[0][3] - surface->texturemins[0];
    const float t = impact[0] * info->vecs[1][0] + impact[1] * info->vecs[1][1] + impact[2] * info->vecs[1][2] +
                    info->vecs[1][3] - surface->texturemins[1];
    const float cs =
        static_cast<float>(std::clamp(FloatToInt<int>(s + 0.5f), 0, static_cast<int>(surface->extents[0])));
    const float ct =
        static_cast<float>(std::clamp(FloatToInt<int>(t + 0.5f), 0, static_cast<int>(surface->extents[1])));
    const float ds = static_cast<float>(FloatToInt<int>(s - cs));
    const float dt = static_cast<float>(FloatToInt<int>(t - ct));
    if (light->radius * light->radius <= ds * ds + dt * dt + dist * dist) return;
    // The first light to reach the surface under this mark number clears both words; later ones
    // add to them.
    if (surface->dlightframe != r_frame.lightmarknumber) {
        surface->dlightbits[0] = surface->dlightbits[1] = 0;
        surface->dlightframe = r_frame.lightmarknumber;
    }
    // Slot 37 lands in word 1, bit 5.
    surface->dlightbits[bit >> 5] |= 1u << (bit & 31);
}

}  // namespace

void R_MarkLights(const model_t* model, const dynamiclight_t* light, int bit, const bspnode_t* node) {
    while (node->contents >= 0) {
        const bspplane_t* plane = node->plane;
        const float d = plane->type < 3 ? light->origin[plane->type] - plane->dist
                                        : DotProduct(light->origin, plane->normal) - plane->dist;
        if (d > light->radius) {
            node = node->children[0];
            continue;
        }
        if (d < -light->radius) {
            node = node->children[1];
            continue;
        }
        for (uint32_t i = 0; i < node->surfacecount; ++i)
            MarkSurface(&model->surfacelist[node->firstsurface + i], light, bit, d);
        // The front side recurses, the back side reuses this loop. Leaves hold nothing to mark, so
        // a leaf in front saves the call and one behind ends the loop.
        if (node->children[0]->contents >= 0) R_MarkLights(model, light, bit, node->children[0]);
        node = node->children[1];
    }
}
