/*
 * Draws the sprite entity in `r_frame.drawentity` as one textured quad, either normally or as an
 * outline. Both entry points first call BindQuad, which picks the frame, builds the corners and
 * binds the buffers, then bind their pipeline and finish with DrawQuad. A null from BindQuad means
 * that there is nothing to draw.
 */
#include "world/sprite_draw.h"

#include "models/model.h"
#include "models/sprite_model.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/sprite_frames.h"
#include "world/view.h"
#include "world/world_cvars.h"

namespace {

// Two triangles over the quad's four vertices.
constexpr uint32_t QUAD_INDICES = 6;

// Builds the quad of `r_frame.drawentity` and binds its vertices and the fan indices; null when nothing is to be
// drawn (an unknown orientation type).
const spriteframe_t* BindQuad() {
    const cliententity_t* entity = r_frame.drawentity;
    const model_t* model = entity->model;
    const auto* sprite = static_cast<const spritemodel_t*>(model->cachelink.data);
    if (!sprite) return nullptr;
    const spriteframe_t* frame = R_DrawSprite(*entity, *sprite, model->name, cl.time);
    if (!frame || !frame->texture) return nullptr;
    VkBuffer buffer;
    VkDeviceSize offset;
    // The corners are written straight into vertex memory, so the space is taken before the
    // orientation type is checked; an unknown type leaves it unused.
    auto* quad = reinterpret_cast<spritevertex_t*>(R_VertexAllocate(4 * sizeof(spritevertex_t), &buffer, &offset));
    const spriteview_t view = {r_frame.vieworigin, r_frame.viewright, r_frame.viewup};
    if (!R_BuildSpriteQuad(*entity, sprite->type, *frame, view, quad)) return nullptr;
    const vulkanglobals_t& g = vulkan_globals;
    g.vk_cmd_bind_vertex_buffers(g.command_buffer, 0, 1, &buffer, &offset);
    g.vk_cmd_bind_index_buffer(g.command_buffer, g.fan_index_buffer, 0, VK_INDEX_TYPE_UINT16);
    return frame;
}

// Expects the quad's buffers and `pipeline` to be bound already; the parameter only supplies the
// layout for the texture.
void DrawQuad(const vulkanpipeline_t& pipeline, const spriteframe_t& frame) {
    const vulkanglobals_t& g = vulkan_globals;
    g.vk_cmd_bind_descriptor_sets(g.command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.layout.handle, 0, 1,
                                  &frame.texture->descriptor_set, 0, nullptr);
    g.vk_cmd_draw_indexed(g.command_buffer, QUAD_INDICES, 1, 0, 0, 0);
}

}  // namespace

void R_DrawSpriteModel() {
    const spriteframe_t* frame = BindQuad();
    if (!frame) return;
    const vulkanglobals_t& g = vulkan_globals;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.sprite_pipeline);
    const auto* sprite = static_cast<const spritemodel_t*>(r_frame.drawentity->model->cachelink.data);
    // Sprites fixed in the world sit on walls; they are pulled in front of them.
    const float slope = sprite->type == SPRITE_ORIENTED ? 1.0f : 0.0f;
    const float constant = sprite->type == SPRITE_ORIENTED ? 1.0f : 0.0f;
    // Set for every sprite, with zeros for the other types, because the bias stays in the command
    // buffer and one from an oriented sprite would carry over to the next.
    vkCmdSetDepthBias(g.command_buffer, constant, 0, slope);
    DrawQuad(g.sprite_pipeline, *frame);
}

void R_DrawSpriteModelTris() {
    const spriteframe_t* frame = BindQuad();
    if (!frame) return;
    const vulkanglobals_t& g = vulkan_globals;
    // Exactly 1 picks the pipeline without depth test; any other value gets the depth-tested one.
    const vulkanpipeline_t& pipeline = r_showtris.value == 1 ? g.showtris_pipeline : g.showtris_depth_test_pipeline;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    DrawQuad(pipeline, *frame);
}
