/*
 * Draws one brush entity by bringing the viewer into the model's own space, so that its surfaces
 * and planes can be used as stored. The facing surfaces are linked onto per-texture chains, their
 * lightmaps updated or flagged, and the chains handed to the shared drawers under the entity's
 * matrix. `localvieworigin` must be set before surfaces are tested, and the plain view projection
 * is pushed back at the end. The wireframe path skips the chains and draws each facing polygon as
 * a triangle fan.
 */
#include "world/brush_draw.h"

#include <cstring>

#include "models/model.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "world/light_marking.h"
#include "world/lightmap_atlas.h"
#include "world/lightmap_cpu.h"
#include "world/texture_chains.h"
#include "world/view.h"
#include "world/world_cvars.h"

vec3_t localvieworigin;

namespace {

constexpr float BACKFACE_EPSILON = 0.01f;
constexpr int BRUSH_CHAIN = 1;
constexpr int POLY_VERTEX_BYTES = 24;
// Counted in indices, three to a triangle, to compare directly with a polygon's index count.
constexpr int FAN_INDEX_LIMIT = 3 * FAN_INDEX_BUFFER_TRIANGLES;

// The entity's model-view-projection; brush models turn with their pitch negated.
void PushEntityMatrix(cliententity_t* entity) {
    float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    vec3_t angles = entity->angles;
    angles[PITCH] = -angles[PITCH];
    R_EntityMatrix(model, entity->origin, angles);
    float mvp[16];
    R_MatrixMultiply(mvp, r_frame.viewprojectionmatrix, model);
    R_PushViewProjection(mvp);
}

void MarkDynamicLights(model_t* model) {
    if (model->modelfirstsurface == 0) return;
    // The walk starts at this model's own root, taken from hull 0, and not at the head of the node
    // list.
    const bspnode_t* head = model->nodelist + model->cliphulls[0].firstclipnode;
    for (int i = 0; i < MAX_DLIGHTS; ++i) {
        const dynamiclight_t& light = cl_dlights[i];
        // Expired and empty slots are passed over, but `i` stays the slot number in `cl_dlights`,
        // not a count of live lights.
        if (light.dietime < cl.time || light.radius == 0) continue;
        R_MarkLights(model, &light, i, head);
    }
}

// A submodel whose surfaces the map set-up did not reach (precached after it) has no polygons to draw.
bool SurfacesBuilt(const model_t* model) {
    // The first surface's polygon stands for the whole model; a model without surfaces passes.
    return model->modelsurfacecount == 0 || model->surfacelist[model->modelfirstsurface].polygon != nullptr;
}

void ChainFacingSurfaces(model_t* model) {
    // The chain heads still hold what the last brush model linked there, so they are cleared
    // before any surface is added. Slots in the texture list may be null.
    for (int i = 0; i < model->texturecount; ++i)
        if (maptexture_t* texture = model->texturelist[i]) texture->chains[BRUSH_CHAIN] = nullptr;
    const bool cpulightmaps = r_gpulightmapupdate.value == 0;
    surface_t* surface = model->surfacelist + model->modelfirstsurface;
    for (int i = 0; i < model->modelsurfacecount; ++i, ++surface) {
        if (!R_SurfaceFacesView(*surface, localvieworigin)) continue;
        maptexture_t* texture = surface->texinfo->texture;
        // Each surface goes in at the head, so a chain runs in the reverse of surface order. The
        // link lives in the surface itself, so a surface can be on only one chain at a time.
        surface->texturechain = static_cast<surface_t*>(texture->chains[BRUSH_CHAIN]);
        texture->chains[BRUSH_CHAIN] = surface;
        // With CPU updates the lightmap is brought up to date here, ahead of the draw. Otherwise
        // only the surface's block is flagged as changed, and the range test passes over surfaces
        // that have no valid block.
        if (cpulightmaps)
            R_UpdateSurfaceLightmap(surface);
        else if (surface->lightmapblock >= 0 && surface->lightmapblock < static_cast<int>(lightmap_blocks.size()))
            lightmap_blocks[static_cast<size_t>(surface->lightmapblock)].changed = 1;
        ++r_frame.stats.world_marked;
    }
}

}  // namespace

// Projecting the offset on the entity's axes undoes its rotation without inverting a matrix. The
// right component is negated because the model's y axis points left. With yaw 90 and the viewer 10
// units along world y, forward is (0, 1, 0) and the result is (10, 0, 0).
vec3_t R_ModelSpaceViewOrigin(const vec3_t& vieworigin, const vec3_t& origin, const vec3_t& angles) {
    const vec3_t t = vieworigin - origin;
    // An unturned entity needs only the subtraction.
    if (angles[0] == 0 && angles[1] == 0 && angles[2] == 0) return t;
    vec3_t forward, right, up;
    AnglesToVectors(angles, forward, right, up);
    return {{DotProduct(t, forward), -DotProduct(t, right), DotProduct(t, up)}};
}

bool R_SurfaceFacesView(const surface_t& surface, const vec3_t& localorigin) {
    // A SURF_PLANEBACK surface looks against its plane's normal, so its test is reversed. With an
    // upward plane at 64 and the viewer at height 100 the distance is 36: an ordinary surface
    // faces the viewer and a plane-back one does not. Within 0.01 of the plane neither does.
    const float dot = DotProduct(localorigin, surface.plane->normal) - surface.plane->dist;
    return (surface.flags & SURF_PLANEBACK) ? dot < -BACKFACE_EPSILON : dot > BACKFACE_EPSILON;
}

void R_DrawBrushModel() {
    cliententity_t* entity = r_frame.drawentity;
    model_t* model = entity->model;
    if (R_CullModelForEntity(entity) || !SurfacesBuilt(model)) return;
    localvieworigin = R_ModelSpaceViewOrigin(r_frame.vieworigin, entity->origin, entity->angles);
    // Lights are marked before chaining, because chaining may update lightmaps on the CPU.
    MarkDynamicLights(model);
    PushEntityMatrix(entity);
    ChainFacingSurfaces(model);
    R_DrawLightmappedChains(model, entity, BRUSH_CHAIN);
    R_DrawWaterChains(model, entity, BRUSH_CHAIN);
    // The entity's matrix would otherwise stay in force for whatever is drawn next.
    R_PushViewProjection(r_frame.viewprojectionmatrix);
}

void R_DrawBrushModelTris() {
    cliententity_t* entity = r_frame.drawentity;
    model_t* model = entity->model;
    if (R_CullModelForEntity(entity) || !SurfacesBuilt(model)) return;
    localvieworigin = R_ModelSpaceViewOrigin(r_frame.vieworigin, entity->origin, entity->angles);
    const vulkanglobals_t& g = vulkan_globals;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS,
                   r_showtris.value == 1 ? g.showtris_pipeline : g.showtris_depth_test_pipeline);
    PushEntityMatrix(entity);
    constexpr vec3_t white = {{1, 1, 1}};
    const surface_t* surface = model->surfacelist + model->modelfirstsurface;
    for (int i = 0; i < model->modelsurfacecount; ++i, ++surface)
        if (R_SurfaceFacesView(*surface, localvieworigin)) R_DrawPolyTris(surface->polygon, white, 1);
    R_PushViewProjection(r_frame.viewprojectionmatrix);
}

void R_DrawPolyTris(const surfacepoly_t* polygon, const vec3_t& colour, float alpha) {
    if (!polygon || polygon->numverts < 3) return;
    const int n = polygon->numverts;
    const vulkanglobals_t& g = vulkan_globals;
    VkBuffer vertexbuffer;
    VkDeviceSize vertexoffset;
    unsigned char* vertices = R_VertexAllocate(n * POLY_VERTEX_BYTES, &vertexbuffer, &vertexoffset);
    // Channels and alpha must lie in 0..1, since they are scaled and cast to bytes without
    // clamping.
    const uint8_t rgba[4] = {static_cast<uint8_t>(colour[0] * 255), static_cast<uint8_t>(colour[1] * 255),
                             static_cast<uint8_t>(colour[2] * 255), static_cast<uint8_t>(alpha * 255)};
    for (int i = 0; i < n; ++i) {
        unsigned char* out = vertices + i * POLY_VERTEX_BYTES;
        // Five of the vertex's floats fill the first 20 bytes and the colour takes the last 4 of
        // the 24.
        std::memcpy(out, polygon->verts[i], 5 * sizeof(float));
        std::memcpy(out + 20, rgba, 4);
    }
    // A fan of n vertices has n - 2 triangles around vertex 0: a quad gives 6 indices, 0 1 2 and 0
    // 2 3.
    const int count = 3 * (n - 2);
    VkBuffer indexbuffer = g.fan_index_buffer;
    VkDeviceSize indexoffset = 0;
    // The shared fan buffer serves any polygon that fits in it; a larger one gets its own indices,
    // two bytes each. They count from 0 because the vertex binding already starts at this polygon.
    if (count > FAN_INDEX_LIMIT) {
        auto* indices = reinterpret_cast<uint16_t*>(R_IndexAllocate(count * 2, &indexbuffer, &indexoffset));
        for (int i = 0; i < n - 2; ++i) {
            indices[3 * i] = 0;
            indices[3 * i + 1] = static_cast<uint16_t>(i + 1);
            indices[3 * i + 2] = static_cast<uint16_t>(i + 2);
        }
    }
    g.vk_cmd_bind_index_buffer(g.command_buffer, indexbuffer, indexoffset, VK_INDEX_TYPE_UINT16);
    g.vk_cmd_bind_vertex_buffers(g.command_buffer, 0, 1, &vertexbuffer, &vertexoffset);
    g.vk_cmd_draw_indexed(g.command_buffer, static_cast<uint32_t>(count), 1, 0, 0, 0);
}
