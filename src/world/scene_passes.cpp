#include "world/scene_passes.h"

#include "models/model.h"
#include "render/frame.h"
#include "render/screen_state.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/fog.h"
#include "world/lightmap_cpu.h"
#include "world/sky_draw.h"
#include "world/texture_chains.h"
#include "world/view.h"
#include "world/world_cvars.h"

namespace {

void DrawWorld() {
    if (!r_frame.worldvisible) return;
    if (r_gpulightmapupdate.value == 0) R_UploadChangedLightmaps();
    R_DrawTextureChains(cl.worldmodel, nullptr, 0, 1.0f);
}

void DrawLiquids() {
    if (r_frame.worldvisible) R_DrawWaterChains(cl.worldmodel, nullptr, 0);
}

void ClearFogConstants() {
    const float zeros[4] = {};
    const vulkanpipeline_t& p = vulkan_globals.current_pipeline;
    vulkan_globals.vk_cmd_push_constants(vulkan_globals.command_buffer, p.layout.handle,
                                         p.layout.push_constant_range.stageFlags, 64, sizeof(zeros), zeros);
}

}  // namespace

void R_SetViewport(float mindepth, float maxdepth) {
    const viewrect_t& r = r_refdef.vrect;
    VkViewport viewport = {};
    viewport.x = static_cast<float>(r.x);
    viewport.y = static_cast<float>(r.y);
    viewport.width = static_cast<float>(r.width);
    viewport.height = static_cast<float>(r.height);
    viewport.minDepth = mindepth;
    viewport.maxDepth = maxdepth;
    vkCmdSetViewport(vulkan_globals.command_buffer, 0, 1, &viewport);
}

void R_RenderScene() {
    r_frame.drawentity = &r_worldentity;
    r_frame.renderpass = 0;
    VID_BeginScenePass(r_frame.screenwarp || r_frame.renderscale >= 2 ? 1 : 0);
    R_SetupViewProjection();
    Fog_SetPushConstants();
    DrawWorld();
    r_frame.drawentity = nullptr;
    Sky_DrawSky();
    DrawLiquids();
    ClearFogConstants();
}
