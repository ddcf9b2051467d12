/*
 * Records line overlays into the current command buffer, with vertices and indices taken from the
 * dynamic buffers. The wireframe pass goes over the world's texture chains, the visible entities,
 * the view model and the particles again as lines. The box pass walks the local server's edicts
 * and draws a box, or a small cross where the entity has no size. The box and cross helpers bind
 * no pipeline, so their caller binds the line pipeline first.
 */
#include "world/debug_overlays.h"

#include <cstring>

#include "core/cvar.h"
#include "effects/classic_draw.h"
#include "effects/effect_batches.h"
#include "models/model.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/progs.h"
#include "world/brush_draw.h"
#include "world/scene_passes.h"
#include "world/view.h"
#include "world/world_cvars.h"

namespace {

// Index pairs for the 12 edges. A corner number is a bit mask: bit 0 picks the maximum x, bit 1
// the maximum y, bit 2 the maximum z. The two ends of an edge therefore differ in one bit, as 0-1
// along x, 0-4 along z and 0-2 along y. The corner order in `R_DrawBoundingBox` must keep to this
// numbering.
constexpr uint16_t box_edges[24] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 4, 1, 5, 2, 6, 3, 7, 0, 2, 1, 3, 4, 6, 5, 7};
constexpr int BOX_VERTEX_BYTES = 24;

bool SinglePlay() {
    return cl.maxclients <= 1;
}

// Exactly 1 selects the first pipeline; every other value that `R_ShowTris` lets through, 1.5 as
// well as 2, selects the depth-tested one.
const vulkanpipeline_t& WireframePipeline() {
    return r_showtris.value == 1 ? vulkan_globals.showtris_pipeline : vulkan_globals.showtris_depth_test_pipeline;
}

void DrawWorldTris() {
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, WireframePipeline());
    if (!r_frame.worldvisible) return;
    constexpr vec3_t white = {{1, 1, 1}};
    const model_t* world = cl.worldmodel;
    for (int i = 0; i < world->texturecount; ++i) {
        const maptexture_t* t = world->texturelist[i];
        if (!t) continue;
        for (auto* s = static_cast<const surface_t*>(t->chains[0]); s; s = s->texturechain)
            R_DrawPolyTris(s->polygon, white, 1);
    }
}

// Three axis-parallel lines through the origin, 8 units to each side: for x = 10 the first pair of
// vertices runs from x = 2 to x = 18. Only the first 12 bytes of a vertex are its position; the
// memset zeroes the rest, which would otherwise hold whatever the buffer held before.
void DrawCross(const vec3_t& origin) {
    VkBuffer buffer;
    VkDeviceSize offset;
    unsigned char* out = R_VertexAllocate(6 * BOX_VERTEX_BYTES, &buffer, &offset);
    std::memset(out, 0, 6 * BOX_VERTEX_BYTES);
    for (int axis = 0; axis < 3; ++axis) {
        for (int end = 0; end < 2; ++end) {
            vec3_t p = origin;
            p[axis] += end ? 8.0f : -8.0f;
            std::memcpy(out + (axis * 2 + end) * BOX_VERTEX_BYTES, p.data(), 12);
        }
    }
    vulkan_globals.vk_cmd_bind_vertex_buffers(vulkan_globals.command_buffer, 0, 1, &buffer, &offset);
    vulkan_globals.vk_cmd_draw(vulkan_globals.command_buffer, 6, 1, 0, 0);
}

}  // namespace

void R_ShowTris() {
    if (r_showtris.value < 1 || r_showtris.value > 2 || !SinglePlay() || !vulkan_globals.non_solid_fill) return;
    if (r_drawworld.value != 0) DrawWorldTris();
    if (r_drawentities.value != 0) {
        for (int i = 0; i < visiblecount; ++i) R_DrawEntityTris(cl_visedicts[i]);
    }
    if (R_ViewModelShown()) R_DrawEntityTris(&cl.weaponentity);
    if (r_particles.value != 0) {
        // The entity wireframes may have pushed a model matrix or used another layout.
        R_PushViewProjection(r_frame.viewprojectionmatrix);
        R_DrawParticlesWith(WireframePipeline());
        PSys_DrawBatchesWith(WireframePipeline());
    }
}

// Corner k takes the maximum on each axis whose bit is set, so k = 5 is (maxs x, mins y, maxs z).
// The index buffer must hold the edge list in that numbering, starting at `indexoffset`.
void R_DrawBoundingBox(const vec3_t& mins, const vec3_t& maxs, VkBuffer indices, VkDeviceSize indexoffset) {
    VkBuffer buffer;
    VkDeviceSize offset;
    unsigned char* out = R_VertexAllocate(8 * BOX_VERTEX_BYTES, &buffer, &offset);
    for (int k = 0; k < 8; ++k) {
        const float corner[3] = {(k & 1) ? maxs[0] : mins[0], (k & 2) ? maxs[1] : mins[1], (k & 4) ? maxs[2] : mins[2]};
        std::memcpy(out + k * BOX_VERTEX_BYTES, corner, 12);
    }
    vulkanglobals_t& g = vulkan_globals;
    g.vk_cmd_bind_index_buffer(g.command_buffer, indices, indexoffset, VK_INDEX_TYPE_UINT16);
    g.vk_cmd_bind_vertex_buffers(g.command_buffer, 0, 1, &buffer, &offset);
    g.vk_cmd_draw_indexed(g.command_buffer, 24, 1, 0, 0, 0);
}

void R_ShowBoundingBoxes() {
    if (r_showbboxes.value == 0 || r_drawentities.value == 0 || !SinglePlay() || !sv.active) return;
    // Without non-solid fill the line pipeline does not exist.
    if (vulkan_globals.showbboxes_pipeline.handle == VK_NULL_HANDLE) return;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, vulkan_globals.showbboxes_pipeline);
    VkBuffer indices;
    VkDeviceSize indexoffset;
    // The edge list is uploaded once and shared by every box of this call; only the corners
    // differ.
    std::memcpy(R_IndexAllocate(sizeof(box_edges), &indices, &indexoffset), box_edges, sizeof(box_edges));
    // EDICT_NUM and ED_Vector take no VM argument, so the server's VM is made the active one
    // before the loop.
    ActiveKCVM active(&sv.kcvm);
    // Starts at 1 because edict 0 is the world itself.
    for (int i = 1; i < sv.kcvm.num_edicts; ++i) {
        edict_t* ed = EDICT_NUM(i);
        if (ed->free || ed == current_player) continue;
        const float* o = ED_Vector(ed, FIELD_ORIGIN);
        const float* mn = ED_Vector(ed, FIELD_MINS);
        const float* mx = ED_Vector(ed, FIELD_MAXS);
        const vec3_t origin = {{o[0], o[1], o[2]}};
        const vec3_t mins = {{mn[0], mn[1], mn[2]}}, maxs = {{mx[0], mx[1], mx[2]}};
        // A box without extent would collapse to a point and show nothing, so point entities get a
        // cross.
        if (mins == maxs)
            DrawCross(origin);
        else
            R_DrawBoundingBox(origin + mins, origin + maxs, indices, indexoffset);
    }
}
