/*
 * Records the draw of one alias-model entity at a time, taken from `r_frame.drawentity`. The
 * shaded and the wireframe path both begin by placing the entity (poses, position, cull test,
 * model matrix) and stop if it is culled. The shaded path then settles alpha, light and skin,
 * while the wireframe path needs none of these. Both finish in one helper that copies the uniforms
 * to a dynamic block, binds descriptor sets and mesh, and draws; it expects the pipeline to be
 * bound already. Light reaches the mesh draw through the global `r_aliaslight`, so that must be
 * set first.
 */
#include "world/alias_draw.h"

#include <cmath>
#include <cstring>

#include "core/console.h"
#include "core/numbers.h"
#include "models/alias_model.h"
#include "models/model.h"
#include "models/model_table.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/light_sampling.h"
#include "world/player_skins.h"
#include "world/view.h"
#include "world/world_cvars.h"

cvar_t scr_fov = {"fov", "90", CVAR_ARCHIVE, 90.0f};
cvar_t cl_gun_fovscale = {"cl_gun_fovscale", "1", CVAR_ARCHIVE, 1.0f};

aliaslight_t r_aliaslight;

namespace {

// The size reserved for each draw; the struct below fills the first 100 bytes of it.
constexpr int ALIAS_UNIFORM_BYTES = 256;
constexpr uint32_t ALIAS_FLAG_FULLBRIGHT = 1;
constexpr uint32_t ALIAS_FLAG_FULLLIGHT = 2;
constexpr int POSE_VERTEX_BYTES = 8;

// Copied byte for byte into the uniform block, so order and offsets are part of the shader's
// interface. Each three-float vector is followed by a scalar that fills its 16-byte row: matrix at
// 0, shadevector at 64, posemix at 76, lightcolour at 80, alpha at 92, flags at 96.
struct aliasuniforms_t {
    float matrix[16];
    float shadevector[3];
    float posemix;
    float lightcolour[3];
    float alpha;
    uint32_t flags;
};
static_assert(offsetof(aliasuniforms_t, posemix) == 76 && offsetof(aliasuniforms_t, flags) == 96);

bool IsViewModel(const cliententity_t* entity) {
    return entity == &cl.weaponentity;
}

// Entity numbers 1 to the maximum clients are the players.
int PlayerNumber(const cliententity_t* entity) {
    // The range test comes before the subtraction, which only has a meaning for pointers into the
    // entity array. An entity stored elsewhere counts as no player and gives 0, as does entity 0.
    if (!cl.entities || entity < cl.entities || entity >= cl.entities + cl.maxedicts) return 0;
    const int number = static_cast<int>(entity - cl.entities);
    return number >= 1 && number <= cl.maxclients ? number : 0;
}

// The placing of one draw: its poses, where it stands and the model matrix; false when it is out of view.
struct aliasplacement_t {
    aliasheader_t* header;
    aliaslerp_t lerp;
    float matrix[16];
};

// Both interpolation calls run before the cull test, so the entity's record keeps up with its
// poses and moves even while it is out of view. The matrix is filled only when the result is true.
bool PlaceAliasModel(cliententity_t* entity, bool scaleviewmodel, aliasplacement_t& place) {
    model_t* model = entity->model;
    place.header = static_cast<aliasheader_t*>(Mod_Extradata(model));
    const bool viewmodel = IsViewModel(entity);
    R_AliasSetupFrame(*entity, *place.header, model->name, model->modelflags, entity->frame, cl.time,
                      r_lerpmodels.value, place.lerp);
    R_SetupEntityTransform(*entity, viewmodel, cl.time, r_lerpmove.value != 0, place.lerp);
    if (R_CullModelForEntity(entity)) return false;

    static constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(place.matrix, identity, sizeof identity);
    R_EntityMatrix(place.matrix, place.lerp.origin, place.lerp.angles);
    // Everything but the view model keeps a factor of 1.
    const float s = viewmodel && (scaleviewmodel || cl_gun_fovscale.value != 0)
                        ? R_ViewModelScale(scr_fov.value, cl_gun_fovscale.value)
                        : 1.0f;
    const aliasheader_t& h = *place.header;
    // Column-major, with the translation in the last four values. A stored component of 0 lands on
    // scale_origin and one of 1 on scale * 255 + scale_origin: with scale 0.25 and origin -32 that
    // is -32 to 31.75. The factor `s` goes on the offset as well as the scale of the two side
    // axes, so the view model stretches about its own origin and not about a corner of its box.
    float scale[16] = {h.scale[0] * 255,
                       0,
                       0,
                       0,
                       0,
                       h.scale[1] * s * 255,
                       0,
                       0,
                       0,
                       0,
                       h.scale[2] * s * 255,
                       0,
                       h.scale_origin[0],
                       h.scale_origin[1] * s,
                       h.scale_origin[2] * s,
                       1};
    // The scale is the right-hand factor, so vertices are unpacked first and then turned and
    // moved. The result overwrites the left-hand input.
    R_MatrixMultiply(place.matrix, place.matrix, scale);
    return true;
}

struct aliasskin_t {
    texmgrtexture_t* skin;
    texmgrtexture_t* fullbright;
};

// Picks the textures in steps: a valid skin number, its animation frame, then a player's
// recoloured skin in place of the base texture. The fullbright texture stays that of the chosen
// skin even when the base is replaced.
aliasskin_t ChooseSkin(const cliententity_t* entity, const aliasheader_t& header) {
    int skin = entity->skin;
    if (skin < 0 || skin >= header.numskins) {
        Con_DPrintf("R_DrawAliasModel: no such skin # %d for '%s'\n", skin, entity->model->name);
        skin = 0;
    }
    // Four animation frames of a tenth of a second each: at time 12.34 the count is 123, and 123 &
    // 3 picks frame 3. A negative count is held at 0.
    const int32_t tenths = FloatToInt<int32_t>(cl.time * 10);
    const int anim = (tenths > 0 ? tenths : 0) & 3;
    aliasskin_t chosen = {header.skintextures[skin][anim], header.fullbrighttextures[skin][anim]};
    const int player = PlayerNumber(entity);
    // R_PlayerSkinTexture numbers players from 0, PlayerNumber from 1. When it returns null, the
    // model's own skin stays.
    if (entity->state.colormap != 0 && gl_nocolors.value == 0 && player != 0)
        if (texmgrtexture_t* translated = R_PlayerSkinTexture(player - 1, entity->model)) chosen.skin = translated;
    if (gl_fullbrights.value == 0) chosen.fullbright = nullptr;
    return chosen;
}

// All three bindings read the same static buffer: texture coordinates, start pose and end pose.
// Choosing poses is only a matter of offsets, so an animated model needs no vertex upload. The
// pose numbers become byte offsets directly and must lie within the model's poses.
void BindMesh(const aliasheader_t& header, const model_t& model, const aliaslerp_t& lerp) {
    const vulkanglobals_t& g = vulkan_globals;
    // The distance from one pose to the next: with 100 unique vertices it is 800 bytes, so pose 3
    // begins 2400 bytes after posedataoffset.
    const VkDeviceSize posebytes = static_cast<VkDeviceSize>(header.numuniqueverts) * POSE_VERTEX_BYTES;
    const VkBuffer buffer = static_cast<VkBuffer>(model.vertexbuffer);
    const VkBuffer buffers[3] = {buffer, buffer, buffer};
    const VkDeviceSize offsets[3] = {static_cast<VkDeviceSize>(model.texcoordoffset),
                                     model.posedataoffset + static_cast<VkDeviceSize>(lerp.frompose) * posebytes,
                                     model.posedataoffset + static_cast<VkDeviceSize>(lerp.topose) * posebytes};
    g.vk_cmd_bind_vertex_buffers(g.command_buffer, 0, 3, buffers, offsets);
    g.vk_cmd_bind_index_buffer(g.command_buffer, static_cast<VkBuffer>(model.indexbuffer),
                               static_cast<VkDeviceSize>(model.indexoffset), VK_INDEX_TYPE_UINT16);
}

void DrawWithUniforms(const aliasheader_t& header, const model_t& model, const aliaslerp_t& lerp,
                      const aliasuniforms_t& uniforms, VkDescriptorSet skinset, VkDescriptorSet fullbrightset) {
    const vulkanglobals_t& g = vulkan_globals;
    VkBuffer uniformbuffer;
    uint32_t dynamicoffset;
    VkDescriptorSet uniformset;
    unsigned char* block = R_UniformAllocate(ALIAS_UNIFORM_BYTES, &uniformbuffer, &dynamicoffset, &uniformset);
    std::memcpy(block, &uniforms, sizeof uniforms);
    // The order here is the set numbering of the pipeline layout: 0 skin, 1 fullbright, 2
    // uniforms. The single dynamic offset applies to the uniform set and selects this draw's
    // block.
    const VkDescriptorSet sets[3] = {skinset, fullbrightset, uniformset};
    g.vk_cmd_bind_descriptor_sets(g.command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, g.alias_pipeline_layout.handle, 0,
                                  3, sets, 1, &dynamicoffset);
    BindMesh(header, model, lerp);
    g.vk_cmd_draw_indexed(g.command_buffer, static_cast<uint32_t>(header.numindexes), 1, 0, 0, 0);
    r_frame.stats.alias_pass_tris += static_cast<uint32_t>(header.numtris);
}

// Light, alpha and flags are left at zero for the caller to fill.
aliasuniforms_t Uniforms(const float matrix[16], const aliaslerp_t& lerp) {
    aliasuniforms_t u = {};
    std::memcpy(u.matrix, matrix, sizeof u.matrix);
    // With equal poses both bindings hold the same vertices, so the weight makes no difference and
    // 0 is used.
    u.posemix = lerp.frompose == lerp.topose ? 0 : lerp.posemix;
    return u;
}

}  // namespace

// The tangent of half the field of view is 1 at 90 degrees, so the stretch starts from 1 without a
// jump. At 120 it is tan(60) = 1.732, and a fovscale of 0.5 takes half of the excess, 1.366. The
// negated test also sends a NaN field of view to 1.
float R_ViewModelScale(float fov, float fovscale) {
    if (!(fov > 90) || fovscale == 0) return 1;
    return static_cast<float>((std::tan(fov * M_PI / 360) - 1) * fovscale + 1);
}

float R_AliasEntityAlpha(uint8_t alpha, bool lightmapsonly) {
    if (lightmapsonly || alpha == 0) return 1;
    // Byte 1 gives 0, 128 gives 127 / 254 = 0.5 and 255 gives 1.
    return (alpha - 1) / 254.0f;
}

// Uses the entity's actual origin and yaw, not the interpolated ones. The world is sampled from a
// point raised above the origin by half the model's upper bound.
void R_SetupAliasLighting(cliententity_t* entity) {
    const vec3_t point = entity->origin + vec3_t{{0, 0, entity->model->boundsmax[2] / 2}};
    vec3_t sampled = {{255, 255, 255}};  // a world without light data is fully lit
    if (cl.worldmodel) {
        R_LightPoint(cl.worldmodel, point, &entity->lightcache);
        // R_LightPoint leaves its result in a global that the next sample overwrites, so it is
        // copied at once.
        sampled = sampledlight;
    }
    float minimum = 0;
    if (IsViewModel(entity))
        minimum = ALIAS_VIEWMODEL_MINIMUM_LIGHT;
    else if (PlayerNumber(entity))
        minimum = ALIAS_PLAYER_MINIMUM_LIGHT;
    r_aliaslight = R_AliasLighting(sampled, entity->origin, entity->angles[YAW], minimum, cl.time);
}

void R_DrawAliasMesh(const aliasheader_t& header, const model_t& model, const aliaslerp_t& lerp, texmgrtexture_t* skin,
                     texmgrtexture_t* fullbright, const float matrix[16], bool alphatest, float alpha) {
    if (!model.vertexbuffer || !skin) return;
    const vulkanglobals_t& g = vulkan_globals;
    // Only an alpha of 1 or more takes an unblended pipeline; the alpha test is chosen
    // independently of that.
    const vulkanpipeline_t& pipeline = alpha >= 1
                                           ? (alphatest ? g.alias_alphatest_pipeline : g.alias_pipeline)
                                           : (alphatest ? g.alias_alphatest_blend_pipeline : g.alias_blend_pipeline);
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    aliasuniforms_t u = Uniforms(matrix, lerp);
    for (int i = 0; i < 3; ++i) {
        u.shadevector[i] = r_aliaslight.shadevector[i];
        u.lightcolour[i] = r_aliaslight.colour[i];
    }
    u.alpha = alpha;
    if (fullbright) u.flags |= ALIAS_FLAG_FULLBRIGHT;
    if (r_frame.nolightmaps || r_frame.lightmapsonly) u.flags |= ALIAS_FLAG_FULLLIGHT;
    // The layout has a fullbright set in every draw, so without such a texture the skin fills the
    // place and the flag stays clear.
    DrawWithUniforms(header, model, lerp, u, skin->descriptor_set, (fullbright ? fullbright : skin)->descriptor_set);
}

// The mesh draw reads `r_aliaslight`, so lighting is set up first and the display modes then
// override it.
void R_DrawAliasModel() {
    cliententity_t* entity = r_frame.drawentity;
    aliasplacement_t place;
    if (!PlaceAliasModel(entity, false, place)) return;
    const float alpha = R_AliasEntityAlpha(entity->alpha, r_frame.lightmapsonly != 0);
    // Leaves before any lighting work or triangle count. In lightmaps-only mode alpha is 1, so
    // even an entity with alpha byte 1 is drawn.
    if (alpha == 0) return;
    const aliasheader_t& header = *place.header;
    r_frame.stats.alias_tris += static_cast<uint32_t>(header.numtris);
    R_SetupAliasLighting(entity);
    aliasskin_t skin = ChooseSkin(entity, header);
    // These overrides must follow R_SetupAliasLighting, which rewrites the whole light. With both
    // modes on, the white of lightmapsonly wins because it is set last.
    if (r_frame.nolightmaps) r_aliaslight.colour = {{0.5f, 0.5f, 0.5f}};
    if (r_frame.lightmapsonly) {
        r_aliaslight.colour = {{1, 1, 1}};
        skin = {whitetexture, nullptr};
    }
    R_DrawAliasMesh(header, *entity->model, place.lerp, skin.skin, skin.fullbright, place.matrix,
                    (entity->model->modelflags & MF_CUTOUT) != 0, alpha);
}

void R_DrawAliasModelTris() {
    cliententity_t* entity = r_frame.drawentity;
    aliasplacement_t place;
    // This path does not go through R_DrawAliasMesh, so it makes its own test for GPU buffers.
    if (!PlaceAliasModel(entity, true, place) || !entity->model->vertexbuffer) return;
    const vulkanglobals_t& g = vulkan_globals;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS,
                   r_showtris.value == 1 ? g.alias_showtris_pipeline : g.alias_showtris_depth_test_pipeline);
    aliasuniforms_t u = Uniforms(place.matrix, place.lerp);
    u.alpha = 1;
    DrawWithUniforms(*place.header, *entity->model, place.lerp, u, nulltexture->descriptor_set,
                     nulltexture->descriptor_set);
}
