/*
 * Defines the renderer's console variables, ties them to their change callbacks, and runs the
 * renderer's startup, shutdown and new-map steps. R_Init comes first; R_NewMap then runs for each
 * map and needs `cl.worldmodel` to be set. The liquid opacities in `r_liquid_alphas` have two
 * writers: the alpha callbacks while a map runs, and R_ParseWorldspawn, which recomputes them all
 * when one starts.
 */
#include "world/setup.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "effects/classic_draw.h"
#include "effects/classic_particles.h"
#include "effects/effect_batches.h"
#include "effects/effect_sets.h"
#include "models/alias_model.h"
#include "models/model.h"
#include "models/model_table.h"
#include "platform/clock.h"
#include "render/frame.h"
#include "render/gpu_heap.h"
#include "render/render_cvars.h"
#include "render/samplers.h"
#include "render/staging.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/camera.h"
#include "scene/client_state.h"
#include "world/brush_vertices.h"
#include "world/fog.h"
#include "world/light_styles.h"
#include "world/lightmap_atlas.h"
#include "world/lightmap_compute.h"
#include "world/skybox.h"
#include "world/view.h"
#include "world/visible_surfaces.h"
#include "world/world_cvars.h"
#include "world/worldspawn_keys.h"

// Where a fourth value is given, it is the numeric form of the default string, and the two must be
// changed together. Entries whose default is "0" leave it out.
cvar_t r_fullbright = {"r_fullbright", "0", CVAR_NONE};
cvar_t r_lightmap = {"r_lightmap", "0", CVAR_NONE};
cvar_t r_drawentities = {"r_drawentities", "1", CVAR_NONE, 1};
cvar_t r_drawviewmodel = {"r_drawviewmodel", "1", CVAR_NONE, 1};
cvar_t r_wateralpha = {"r_wateralpha", "1", CVAR_ARCHIVE, 1};
cvar_t r_dynamic = {"r_dynamic", "1", CVAR_ARCHIVE, 1};
cvar_t r_simd = {"r_simd", "1", CVAR_ARCHIVE, 1};
cvar_t r_speeds = {"r_speeds", "0", CVAR_NONE};
cvar_t r_pos = {"r_pos", "0", CVAR_NONE};
cvar_t gl_polyblend = {"gl_polyblend", "1", CVAR_NONE, 1};
cvar_t gl_nocolors = {"gl_nocolors", "0", CVAR_NONE};
cvar_t r_clearcolor = {"r_clearcolor", "2", CVAR_ARCHIVE, 2};
cvar_t r_fastclear = {"r_fastclear", "1", CVAR_ARCHIVE, 1};
cvar_t r_waterquality = {"r_waterquality", "8", CVAR_NONE, 8};
cvar_t r_waterwarp = {"r_waterwarp", "1", CVAR_ARCHIVE, 1};
cvar_t r_waterwarpcompute = {"r_waterwarpcompute", "1", CVAR_ARCHIVE, 1};
cvar_t r_flatlightstyles = {"r_flatlightstyles", "0", CVAR_NONE};
cvar_t r_lerplightstyles = {"r_lerplightstyles", "1", CVAR_ARCHIVE, 1};
cvar_t r_oldskyleaf = {"r_oldskyleaf", "0", CVAR_NONE};
cvar_t r_drawworld = {"r_drawworld", "1", CVAR_NONE, 1};
cvar_t r_showtris = {"r_showtris", "0", CVAR_NONE};
cvar_t r_showbboxes = {"r_showbboxes", "0", CVAR_NONE};
cvar_t gl_farclip = {"gl_farclip", "16384", CVAR_ARCHIVE, 16384};
cvar_t r_lerpmodels = {"r_lerpmodels", "1", CVAR_NONE, 1};
cvar_t r_lerpmove = {"r_lerpmove", "1", CVAR_NONE, 1};
cvar_t gl_zfix = {"gl_zfix", "1", CVAR_ARCHIVE, 1};
cvar_t r_lavaalpha = {"r_lavaalpha", "0", CVAR_NONE};
cvar_t r_telealpha = {"r_telealpha", "0", CVAR_NONE};
cvar_t r_slimealpha = {"r_slimealpha", "0", CVAR_NONE};
cvar_t r_gpulightmapupdate = {"r_gpulightmapupdate", "1", CVAR_ARCHIVE, 1};
cvar_t r_fastsky = {"r_fastsky", "0", CVAR_NONE};
cvar_t r_sky_quality = {"r_sky_quality", "12", CVAR_NONE, 12};
cvar_t r_skyalpha = {"r_skyalpha", "1", CVAR_NONE, 1};
cvar_t r_skyfog = {"r_skyfog", "0.5", CVAR_NONE, 0.5f};

// Every liquid starts fully opaque.
liquidalphas_t r_liquid_alphas = {1, 1, 1, 1, 1};
// A plain copy of r_simd, kept in step by RegisterCvars and R_SimdChanged.
bool r_simd_enabled = true;

namespace {

// The vis warnings need a loaded map to check against, so they stay silent while variables are set
// before sign-on is complete.
bool SignedOnWithWorld() {
    return cls.signon == 4 && cl.worldmodel;
}

// Warns about a see-through alpha for a liquid that the map is not vised for.
void CheckLiquidVis(const cvar_t* var, int32_t flag, const char* warning) {
    // Only values strictly between 0 and 1 warn. On a map without the flag 0.5 does, while 0 and 1
    // pass silently.
    if (SignedOnWithWorld() && !(cl.worldmodel->transparentliquids & flag) && var->value != 0 && var->value < 1)
        Con_Warning("%s", warning);
}

struct registration_t {
    cvar_t* var;
    cvarcallback_t callback;
};

void RegisterCvars() {
    const registration_t table[] = {
        {&r_fullbright, nullptr},
        {&r_lightmap, nullptr},
        {&r_drawentities, nullptr},
        {&r_drawviewmodel, nullptr},
        {&r_wateralpha, R_WaterAlphaChanged},
        {&r_dynamic, nullptr},
        {&r_novis, nullptr},
        {&r_simd, R_SimdChanged},
        {&r_speeds, nullptr},
        {&r_pos, nullptr},
        {&gl_polyblend, nullptr},
        {&gl_nocolors, nullptr},
        {&r_clearcolor, R_ClearColorChanged},
        {&r_fastclear, R_FastClearChanged},
        {&r_waterquality, nullptr},
        {&r_waterwarp, nullptr},
        {&r_waterwarpcompute, nullptr},
        {&r_flatlightstyles, nullptr},
        {&r_lerplightstyles, nullptr},
        {&r_oldskyleaf, nullptr},
        {&r_drawworld, nullptr},
        {&r_showtris, nullptr},
        {&r_showbboxes, nullptr},
        {&gl_farclip, nullptr},
        {&gl_fullbrights, R_FullbrightsChanged},
        {&r_lerpmodels, nullptr},
        {&r_lerpmove, nullptr},
        {&r_nolerp_list, R_NoLerpListChanged},
        {&gl_zfix, nullptr},
        {&r_lavaalpha, R_LavaAlphaChanged},
        {&r_telealpha, R_TeleAlphaChanged},
        {&r_slimealpha, R_SlimeAlphaChanged},
        {&r_scale, R_SamplerSettingsChanged},
        {&r_lodbias, R_SamplerSettingsChanged},
        {&r_gpulightmapupdate, nullptr},
    };
    for (const registration_t& r : table) {
        // Some variables in the table are defined elsewhere and may already be registered. They
        // skip registration but still receive their callback below.
        if (!(r.var->flags & CVAR_REGISTERED)) Cvar_RegisterVariable(r.var);
        if (r.callback) Cvar_SetCallback(r.var, r.callback);
        // The callback is attached after registration, so a value taken on before that would not
        // have reached the flag; it is read once here.
        if (r.var == &r_simd) r_simd_enabled = r_simd.value != 0;
    }
}

void RegisterSky() {
    for (cvar_t* var : {&r_fastsky, &r_sky_quality, &r_skyalpha, &r_skyfog}) Cvar_RegisterVariable(var);
    Sky_Init();
}

void ClearEntityFragments(model_t* world) {
    // The bound is inclusive: a leafcount of 10 clears entries 0 to 10. Links left from an earlier
    // use of the model would point at old entities.
    for (int i = 0; i <= world->leafcount; ++i) world->leaflist[i].efrags = nullptr;
}

}  // namespace

void R_FullbrightsChanged(cvar_t*) {
    // Walks the live texture list, so a reload must leave the current entry linked. Both colour
    // arguments are -1, outside the 0 to 15 range used for player skins.
    for (texmgrtexture_t* t = TexMgr_ActiveList(); t; t = t->next)
        if (t->flags & TEXFLAG_NOBRIGHT) TexMgr_ReloadImage(t, -1, -1);
}

void R_ClearColorChanged(cvar_t*) {
    if (r_fastclear.value != 0) Con_Warning("Black clear color forced by r_fastclear\n");
    R_SetClearColor();
}

void R_FastClearChanged(cvar_t*) {
    R_SetClearColor();
}

void R_NoLerpListChanged(cvar_t*) {
    for (model_t* model : cl.modelprecache)
        if (model) Mod_ApplyModelFlags(model);
}

void R_SimdChanged(cvar_t* var) {
    r_simd_enabled = var->value != 0;
}

void R_WaterAlphaChanged(cvar_t* var) {
    // Unlike CheckLiquidVis, this test also warns at 0.
    if (SignedOnWithWorld() && !(cl.worldmodel->transparentliquids & SURF_WATER) && var->value < 1)
        Con_Warning("Map does not appear to be water-vised\n");
    r_liquid_alphas.water = var->value;
    // The fallback opacity follows the water setting, here and in R_ParseWorldspawn.
    r_liquid_alphas.fallback = var->value;
}

void R_LavaAlphaChanged(cvar_t* var) {
    CheckLiquidVis(var, SURF_LAVA, "Map does not appear to be lava-vised\n");
    r_liquid_alphas.lava = var->value;
}

void R_TeleAlphaChanged(cvar_t* var) {
    CheckLiquidVis(var, SURF_TELE, "Map does not appear to be tele-vised\n");
    r_liquid_alphas.tele = var->value;
}

void R_SlimeAlphaChanged(cvar_t* var) {
    CheckLiquidVis(var, SURF_SLIME, "Map does not appear to be slime-vised\n");
    r_liquid_alphas.slime = var->value;
}

void R_SetClearColor() {
    std::array<float, 4>& c = vulkan_globals.color_clear_value;
    // Fast clear overrides the chosen colour with black, so r_clearcolor shows again only once it
    // is off. Both variables' callbacks end up here for that reason.
    if (r_fastclear.value != 0) {
        c = {0, 0, 0, 0};
        return;
    }
    // The mask wraps any number into the palette: 256 selects entry 0 and -1 selects entry 255.
    const int index = FloatToInt<int>(r_clearcolor.value) & 255;
    const uint32_t rgba = texmgr_palettes.standard[static_cast<size_t>(index)];
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&rgba);
    // Bytes are scaled to the 0 to 1 range, so 51 becomes 0.2. The entry's own fourth byte is
    // ignored and alpha is always 0.
    c = {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, 0};
}

void R_Init() {
    Cmd_AddCommand("timerefresh", R_TimeRefresh_f);
    Cmd_AddCommand("pointfile", R_ReadPointFile_f);
    Cmd_AddCommand("vkmemstats", R_VulkanMemStats_f);
    // Comes before R_SetClearColor, which reads two of these variables.
    RegisterCvars();
    if (!host_dedicated) R_InitParticlePool();
    R_SetClearColor();
    RegisterSky();
    Fog_Init();
    // A dedicated server draws nothing, and without a device no buffer can be created, so both are
    // ruled out first.
    if (!host_dedicated && vulkan_globals.device != VK_NULL_HANDLE) R_CreateLightBuffers();
}

void R_Shutdown() {
    if (vulkan_globals.device == VK_NULL_HANDLE) return;
    // The GPU may still be reading these buffers from the last submitted frames, so it must be
    // idle before they are destroyed.
    GL_WaitForDeviceIdle();
    R_DestroyBrushVertexBuffer();
    R_FreeLightmapBlocks();
    R_DestroyLightBuffers();
    R_ShutdownParticleDrawing();
    PSys_DestroyBuffers();
}

// Works in two steps: the variables give the starting values, then the map's own keys replace
// them. A liquid the map is not vised for starts at 1 whatever its variable says. With
// r_wateralpha at 0.5 on such a map, water starts at 1 and the fallback at 0.5; a "wateralpha" key
// of 0.7 then sets water to 0.7. Without a world all four named liquids stay at 1.
void R_ParseWorldspawn() {
    const model_t* world = cl.worldmodel;
    liquidalphas_t& a = r_liquid_alphas;
    const int32_t vised = world ? world->transparentliquids : 0;
    a.fallback = r_wateralpha.value;
    a.water = (vised & SURF_WATER) ? r_wateralpha.value : 1;
    a.lava = (vised & SURF_LAVA) ? r_lavaalpha.value : 1;
    a.tele = (vised & SURF_TELE) ? r_telealpha.value : 1;
    a.slime = (vised & SURF_SLIME) ? r_slimealpha.value : 1;
    if (!world) return;
    R_ForEachWorldspawnKey(world->entitytext, [&a](const char* key, const char* value) {
        // Text that is not a number reads as 0, which makes the liquid fully transparent. If a key
        // occurs twice, the later one wins.
        const float v = static_cast<float>(std::atof(value));
        if (std::strcmp(key, "wateralpha") == 0) a.water = v;
        if (std::strcmp(key, "lavaalpha") == 0) a.lava = v;
        if (std::strcmp(key, "telealpha") == 0) a.tele = v;
        if (std::strcmp(key, "slimealpha") == 0) a.slime = v;
    });
}

void R_NewMap() {
    model_t* world = cl.worldmodel;
    R_ResetLightStyles();
    // Dereferences the world without a test, so R_NewMap must not run before one is loaded.
    ClearEntityFragments(world);
    R_ResetParticlePool();
    PSys_Init();
    // Frames of the previous map may still be using the vertex buffer that is destroyed next. The
    // new one is built only after the old is gone.
    if (vulkan_globals.device != VK_NULL_HANDLE) GL_WaitForDeviceIdle();
    R_DestroyBrushVertexBuffer();
    R_BuildLightmaps();
    R_BuildBrushVertexBuffer();
    R_BuildSimdArrays(world);
    // Both counters restart with the map, so numbers stored from an earlier map must not be
    // compared with them.
    r_frame.framenumber = 0;
    r_frame.visnumber = 0;
    Sky_NewMap();
    Fog_ParseWorldspawn();
    R_ParseWorldspawn();
}

void R_TimeRefresh_f() {
    if (cls.state != CONNSTATE_CONNECTED || cls.signon < 4 || !cl.worldmodel) {
        Con_Printf("Not connected to a server\n");
        return;
    }
    const double start = Sys_DoubleTime();
    // A copy, so that only the yaw changes from frame to frame and the pitch and roll stay as they
    // were at the start.
    vec3_t angles = r_camera.viewangles;
    for (int i = 0; i < 128; ++i) {
        // Raised before the frame begins and lowered after the branch, so it is also cleared when
        // VID_BeginFrame returns false.
        vid_frame_in_progress = true;
        if (VID_BeginFrame()) {
            // 128 steps make one full turn of 2.8125 degrees each; step 32 looks 90 degrees round.
            angles[YAW] = static_cast<float>(i) * 360.0f / 128.0f;
            CL_SetCamera(r_camera.vieworg, angles);
            R_RenderView();
            VID_EndScenePassRecorded();
            VID_EndFrame(0);
        }
        vid_frame_in_progress = false;
    }
    const double elapsed = Sys_DoubleTime() - start;
    // A turn that takes 2 seconds is reported as 64 fps.
    Con_Printf("%f seconds (%f fps)\n", elapsed, 128 / elapsed);
}

void R_VulkanMemStats_f() {
    const gpumemstats_t& s = gpu_memstats;
    Con_Printf("Vulkan allocations:\n");
    Con_Printf(" Tex:    %d\n", s.num_vulkan_tex_allocations);
    Con_Printf(" BModel: %d\n", s.num_vulkan_bmodel_allocations);
    Con_Printf(" Mesh:   %d\n", s.num_vulkan_mesh_allocations);
    Con_Printf(" Misc:   %d\n", s.num_vulkan_misc_allocations);
    Con_Printf(" DynBuf: %d\n", s.num_vulkan_dynbuf_allocations);
    Con_Printf("Descriptors:\n");
    Con_Printf(" Combined image samplers: %d\n", s.num_vulkan_combined_image_samplers);
    Con_Printf(" Dynamic UBOs: %d\n", s.num_vulkan_ubos_dynamic);
    Con_Printf(" UBOs: %d\n", s.num_vulkan_ubos);
    Con_Printf(" Storage buffers: %d\n", s.num_vulkan_storage_buffers);
    Con_Printf(" Input attachments: %d\n", s.num_vulkan_input_attachments);
    Con_Printf(" Storage images: %d\n", s.num_vulkan_storage_images);
    // Shifting by 20 turns bytes into whole MiB, rounding down: 268435456 prints as 256.
    Con_Printf("Device %" PRIu64 " MiB total\n", s.total_device_vulkan_allocation_size >> 20);
    Con_Printf("Host %" PRIu64 " MiB total\n", s.total_host_vulkan_allocation_size >> 20);
}
