/*
 * Records the scene pass from first draw to debug overlays. The draw functions for models take no
 * argument but work on `r_frame.drawentity`, so it must be set before each of them. Opaque
 * entities come before anything blended, so that translucent surfaces have a finished background.
 * Fog stays in force until the particles are done and is then zeroed for the view model and the
 * overlays.
 */
#include "world/scene_passes.h"

#include "audio/mixer.h"
#include "audio/sound.h"
#include "core/cvar.h"
#include "effects/classic_draw.h"
#include "effects/effect_batches.h"
#include "effects/effect_sets.h"
#include "effects/effect_update.h"
#include "effects/surface_emitters.h"
#include "models/model.h"
#include "render/frame.h"
#include "render/screen_state.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/alias_draw.h"
#include "world/brush_draw.h"
#include "world/debug_overlays.h"
#include "world/fog.h"
#include "world/lightmap_cpu.h"
#include "world/sky_draw.h"
#include "world/sprite_draw.h"
#include "world/texture_chains.h"
#include "world/view.h"
#include "world/world_cvars.h"

namespace {

constexpr uint8_t ENTITY_EXTERNAL_MODEL = 0x08;
constexpr int32_t IT_INVISIBILITY = 0x80000;

void DrawWorld() {
    if (!r_frame.worldvisible) return;
    // Rows changed on the CPU must reach their textures before the chains sample them. With the
    // compute path on there is nothing to copy here.
    if (r_gpulightmapupdate.value == 0) R_UploadChangedLightmaps();
    R_DrawTextureChains(cl.worldmodel, nullptr, 0, 1.0f);
}

void DrawLiquids() {
    if (r_frame.worldvisible) R_DrawWaterChains(cl.worldmodel, nullptr, 0);
}

// Overwrites four floats at byte 64 of the push constants through the current pipeline's layout,
// so a pipeline must already be bound.
void PushFogValues(const float values[4]) {
    const vulkanpipeline_t& p = vulkan_globals.current_pipeline;
    vulkan_globals.vk_cmd_push_constants(vulkan_globals.command_buffer, p.layout.handle,
                                         p.layout.push_constant_range.stageFlags, 64, 16, values);
}

// An alpha of 0 counts as opaque, like 255; only 1 to 254 are translucent.
bool Translucent(const cliententity_t* e) {
    return e->alpha != 0 && e->alpha != 255;
}

// Called once with false and once with true, so a visible entity is drawn in one of the two passes
// and never in both.
void DrawEntities(bool translucent) {
    if (r_drawentities.value == 0) return;
    for (int i = 0; i < visiblecount; ++i) {
        cliententity_t* e = cl_visedicts[i];
        if (Translucent(e) != translucent || (e->entityflags & ENTITY_EXTERNAL_MODEL)) continue;
        R_DrawEntity(e);
    }
}

// The view entity leans back only a third as far as it looks up or down.
struct pitchscale_t {
    cliententity_t* entity;
    float pitch;
    // The pitch is saved before scaling and put back when the guard leaves scope. Otherwise each
    // draw would shrink it further: 30 degrees would become 9, then 2.7 for the wireframe.
    explicit pitchscale_t(cliententity_t* e) : entity(e), pitch(e->angles[PITCH]) {
        if (cl.entities && e == &cl.entities[cl.viewentity]) e->angles[PITCH] *= 0.3f;
    }
    ~pitchscale_t() { entity->angles[PITCH] = pitch; }
};

// The client time of the previous scene's scripted effects.
double effects_time;

void DrawScriptedEffects() {
    PSys_BeginScene();
    double dt = cl.time - effects_time;
    // A clock that went backwards gives 0, and a gap of 5 seconds counts as 1, so a stall does not
    // release a flood of particles.
    dt = dt < 0 ? 0 : dt > 1 ? 1 : dt;
    // Updated before the early return, so that turning particles on later does not count the time
    // they were off.
    effects_time = cl.time;
    if (r_particles.value == 0) return;
    if (r_part_rain.value != 0 && r_bruparticles.value != 0) {
        for (int i = 0; i < cl.numentities; ++i) {
            const cliententity_t& e = cl.entities[i];
            if (!e.model || e.model->loadstate != 0 || !e.model->emittertriangles) continue;
            vec3_t forward, right, up;
            AnglesToVectors(e.angles, forward, right, up);
            PSys_EmitSurfaceEffects(e.model, forward, right, up, e.origin, static_cast<float>(dt));
        }
    }
    PSys_DrawParticles(dt);
}

void DrawViewModel() {
    if (r_drawentities.value == 0 || !R_ViewModelShown()) return;
    r_frame.drawentity = &cl.weaponentity;
    if (!cl.weaponentity.model || cl.weaponentity.model->modeltype != MODEL_ALIAS) return;
    // Squeezes the weapon's depth into 0.7 to 1, so that 0 becomes 0.7 and 0.5 becomes 0.85. The
    // full range is restored afterwards for the overlays.
    R_SetViewport(0.7f, 1.0f);
    R_DrawAliasModel();
    R_SetViewport(0.0f, 1.0f);
}

}  // namespace

bool R_ViewModelShown() {
    return r_drawviewmodel.value != 0 && Cvar_VariableValue("chase_active") == 0 && !(cl.items & IT_INVISIBILITY) &&
           cl.stats[STAT_HEALTH] > 0;
}

void R_DrawEntity(cliententity_t* entity) {
    if (!entity->model) return;
    pitchscale_t scaled(entity);
    // Lives until the function returns, so the model is drawn with the reduced pitch.
    r_frame.drawentity = entity;
    switch (entity->model->modeltype) {
        case MODEL_BRUSH: R_DrawBrushModel(); break;
        case MODEL_SPRITE: R_DrawSpriteModel(); break;
        case MODEL_ALIAS: R_DrawAliasModel(); break;
    }
}

void R_DrawEntityTris(cliententity_t* entity) {
    if (!entity->model) return;
    pitchscale_t scaled(entity);
    r_frame.drawentity = entity;
    switch (entity->model->modeltype) {
        case MODEL_BRUSH: R_DrawBrushModelTris(); break;
        case MODEL_SPRITE: R_DrawSpriteModelTris(); break;
        case MODEL_ALIAS: R_DrawAliasModelTris(); break;
    }
}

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
    // The condition groups as (screenwarp or scale of at least 2) ? 1 : 0, so either one selects
    // pass 1.
    VID_BeginScenePass(r_frame.screenwarp || r_frame.renderscale >= 2 ? 1 : 0);
    R_SetupViewProjection();
    Fog_SetPushConstants();
    DrawWorld();
    r_frame.drawentity = nullptr;
    if (snd_noextraupdate.value == 0) S_ExtraUpdate();
    DrawEntities(false);
    Sky_DrawSky();
    DrawLiquids();
    DrawEntities(true);
    R_DrawParticles();
    DrawScriptedEffects();
    const float nofog[4] = {};
    PushFogValues(nofog);
    DrawViewModel();
    R_ShowTris();
    R_ShowBoundingBoxes();
}
