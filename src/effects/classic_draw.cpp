/*
 * Draws the live classic particles as triangles or quads spanned by the camera's up and right
 * vectors. Each draw rebuilds the vertices from the active list into dynamic memory, then records
 * the draw commands with the current texture. Setup allocates the pool first, because the quad
 * index buffer is sized from it; the buffer is filled once and reused. The r_particles callback
 * picks the texture and its scale, which the draw reads from the shared state here. Without an
 * index buffer, drawing falls back to triangles.
 */
#include "effects/classic_draw.h"

#include <vulkan/vulkan.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/cmd.h"
#include "core/cvar.h"
#include "effects/classic_particles.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/gpu_heap.h"
#include "render/staging.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/camera.h"

cvar_t r_particles = {"r_particles", "1", CVAR_ARCHIVE};
cvar_t r_quadparticles = {"r_quadparticles", "1", CVAR_ARCHIVE};

namespace {

struct classicdraw_t {
    std::array<texmgrtexture_t*, 3> textures;
    texmgrtexture_t* current;
    // Belongs to the current texture; R_SetParticleTexture changes the two together.
    float scale = 1.27f;
    VkBuffer indexbuffer;
    vulkanmemory_t indexmemory;
};

classicdraw_t draw;

// The lowest byte of rgba is the first colour component: 0x00332211 gives 0x11, 0x22, 0x33. Its
// top byte is ignored, and the vertex is opaque.
drawvertex_t Vertex(const vec3_t& at, float s, float t, uint32_t rgba) {
    drawvertex_t v;
    for (int k = 0; k < 3; ++k) v.position[k] = at[k];
    v.texcoord[0] = s;
    v.texcoord[1] = t;
    v.color[0] = static_cast<uint8_t>(rgba);
    v.color[1] = static_cast<uint8_t>(rgba >> 8);
    v.color[2] = static_cast<uint8_t>(rgba >> 16);
    v.color[3] = 255;
    return v;
}

texmgrtexture_t* MakeTexture(const char* name, int size, uint32_t filter, uint8_t (*alpha)(int, int)) {
    // All texels start white and only alpha is filled in, so the texture holds a shape and no
    // colour.
    std::vector<uint8_t> texels(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) texels[(static_cast<size_t>(y) * size + x) * 4 + 3] = alpha(x, y);
    return TexMgr_LoadImage(nullptr, name, size, size, SRC_RGBA, texels.data(), "", 0,
                            TEXFLAG_PERSIST | TEXFLAG_ALPHA | filter);
}

}  // namespace

texmgrtexture_t* R_ClassicParticleTexture() {
    return draw.current;
}

// A dot centred on texel (16, 16), so it fills one quarter of a 64 by 64 texture. The squared
// distance is capped at 255, which makes alpha 0 from 16 texels outwards. Factor 8 stays opaque up
// to a squared distance of 223 and has a narrow edge; factor 2 starts to fade at 128.
uint8_t R_ParticleDotAlpha(int x, int y, int factor) {
    const int a = y - 16, b = x - 16;
    const int d = std::min(a * a + b * b, 255);
    return static_cast<uint8_t>(std::min(255, factor * (255 - d)));
}

// Writes three or four vertices for each active particle without checking the room, so the span
// must be large enough for the whole list.
int R_BuildClassicVertices(const camera_t& view, const palette_t& palette, bool quads, float texscale,
                           std::span<drawvertex_t> out) {
    // A quad shows just the quarter of the texture that holds the shape, at half the side length.
    // 1.5 units over the full texture and 0.75 over half of it give the same size on screen.
    const float base = quads ? 0.75f : 1.5f;
    const float e = quads ? 0.5f : 1.0f;
    size_t n = 0;
    for (const particle_t* p = classic.active; p; p = p->next) {
        const float d = DotProduct(p->origin - view.vieworg, view.forward);
        // Growth with distance partly offsets perspective: at 100 units the factor is 1.4. Below
        // 20 it stays at 1.08, the value the formula gives at 20, so there is no jump.
        const float s = base * (d < 20 ? 1.08f : 1 + 0.004f * d) * texscale;
        // Colours beyond the palette (temp entities reach 509) wrap into it.
        const uint32_t rgba = palette[static_cast<size_t>(static_cast<int>(p->colour) & 255)];
        out[n++] = Vertex(p->origin, 0, 0, rgba);
        out[n++] = Vertex(p->origin + view.up * s, e, 0, rgba);
        // Inserted between the up and right corners so that the four vertices run round the quad,
        // the order the index buffer relies on.
        if (quads) out[n++] = Vertex(p->origin + (view.up + view.right) * s, e, e, rgba);
        out[n++] = Vertex(p->origin + view.right * s, 0, e, rgba);
    }
    return static_cast<int>(n);
}

void R_InitParticlePool() {
    R_AllocParticlePool(R_ParticlePoolSize());
    Cvar_RegisterVariable(&r_particles);
    Cvar_SetCallback(&r_particles, R_SetParticleTexture);
    Cvar_RegisterVariable(&r_quadparticles);
    // The test keeps a repeated initialisation from adding the command twice.
    if (!Cmd_Exists("pointfile")) Cmd_AddCommand("pointfile", R_ReadPointFile_f);
    R_InitParticleTextures();
    R_InitParticleIndexBuffer();
}

void R_InitParticleTextures() {
    draw.textures[0] =
        MakeTexture("particle1", 64, TEXFLAG_LINEAR, [](int x, int y) { return R_ParticleDotAlpha(x, y, 8); });
    // One opaque texel out of four, sampled without smoothing, gives a hard-edged square.
    draw.textures[1] = MakeTexture("particle2", 2, TEXFLAG_NEAREST,
                                   [](int x, int y) { return static_cast<uint8_t>(x == 0 && y == 0 ? 255 : 0); });
    draw.textures[2] =
        MakeTexture("particle3", 64, TEXFLAG_LINEAR, [](int x, int y) { return R_ParticleDotAlpha(x, y, 2); });
    draw.current = draw.textures[0];
    draw.scale = 1.27f;
}

void R_InitParticleIndexBuffer() {
    // With no device the buffer stays null, which makes R_DrawParticlesWith choose triangles.
    if (vulkan_globals.device == VK_NULL_HANDLE) return;
    const VkDevice device = vulkan_globals.device;
    // Indices are 16 bits wide, so the largest, 4 * quads - 1, must not pass 65535; that allows at
    // most 16384 quads in a run.
    const int quads = std::min(static_cast<int>(classic.pool.size()), CLASSIC_QUADS_PER_RUN);
    const VkDeviceSize bytes = static_cast<VkDeviceSize>(quads) * 6 * sizeof(uint16_t);

    VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = bytes;
    // The buffer lives in device-local memory and is filled by a copy from staging, hence the
    // transfer usage.
    info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VK_Check(vkCreateBuffer(device, &info, nullptr, &draw.indexbuffer), "vkCreateBuffer");

    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, draw.indexbuffer, &requirements);
    VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex =
        GL_MemoryTypeFromProperties(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    R_AllocateVulkanMemory(draw.indexmemory, allocate, MEMORY_DEVICE, nullptr);
    // Counted with the dynamic buffers, like the fan index buffer, and never uncounted.
    ++gpu_memstats.num_vulkan_dynbuf_allocations;
    VK_Check(vkBindBufferMemory(device, draw.indexbuffer, draw.indexmemory.handle, 0), "vkBindBufferMemory");

    VkCommandBuffer command_buffer;
    VkBuffer staging_buffer;
    int32_t staging_offset;
    auto* indices = reinterpret_cast<uint16_t*>(
        R_StagingAllocate(static_cast<int32_t>(bytes), 1, &command_buffer, &staging_buffer, &staging_offset));
    for (int i = 0; i < quads; ++i) {
        // Two triangles share the diagonal from the first to the third corner: quad 1 gets 4, 5, 6
        // and 4, 6, 7.
        const auto q = static_cast<uint16_t>(4 * i);
        const uint16_t quad[6] = {q, static_cast<uint16_t>(q + 1), static_cast<uint16_t>(q + 2),
                                  q, static_cast<uint16_t>(q + 2), static_cast<uint16_t>(q + 3)};
        std::copy(std::begin(quad), std::end(quad), indices + 6 * i);
    }
    const VkBufferCopy region = {static_cast<VkDeviceSize>(staging_offset), 0, bytes};
    // This records the copy; the data arrives when the command buffer is executed, so draws that
    // use the indices must come after it.
    vkCmdCopyBuffer(command_buffer, staging_buffer, draw.indexbuffer, 1, &region);
}

// The GPU must have finished with the buffer before this call. Clearing the handle makes a second
// call skip the destruction and sends later draws to triangles.
void R_ShutdownParticleDrawing() {
    if (draw.indexbuffer != VK_NULL_HANDLE) vkDestroyBuffer(vulkan_globals.device, draw.indexbuffer, nullptr);
    draw.indexbuffer = VK_NULL_HANDLE;
    R_FreeVulkanMemory(draw.indexmemory, nullptr);
}

void R_SetParticleTexture(cvar_t* var) {
    // The value is truncated, so 1.9 selects the first texture. Values other than 1 and 2 keep the
    // previous choice; 0 needs no case because R_DrawParticlesWith then draws nothing.
    switch (static_cast<int>(var->value)) {
        case 1:
            draw.current = draw.textures[0];
            draw.scale = 1.27f;
            break;
        case 2:
            draw.current = draw.textures[1];
            draw.scale = 1.0f;
            break;
        default: break;
    }
}

void R_DrawParticles() {
    R_DrawParticlesWith(vulkan_globals.particle_pipeline);
}

void R_DrawParticlesWith(const vulkanpipeline_t& pipeline) {
    if (r_particles.value == 0 || classic.live == 0 || !draw.current) return;
    const bool quads = r_quadparticles.value != 0 && draw.indexbuffer != VK_NULL_HANDLE;
    const int pervertex = quads ? 4 : 3;
    VkBuffer buffer;
    VkDeviceSize offset;
    // Room is reserved from classic.live, while the builder walks classic.active, so the count
    // must match the length of that list.
    auto* vertices = reinterpret_cast<drawvertex_t*>(
        R_VertexAllocate(classic.live * pervertex * static_cast<int32_t>(sizeof(drawvertex_t)), &buffer, &offset));
    const int count = R_BuildClassicVertices(r_camera, texmgr_palettes.standard, quads, draw.scale,
                                             {vertices, static_cast<size_t>(classic.live) * pervertex});

    vulkanglobals_t& g = vulkan_globals;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    g.vk_cmd_bind_descriptor_sets(g.command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, g.basic_pipeline_layout.handle, 0,
                                  1, &draw.current->descriptor_set, 0, nullptr);
    g.vk_cmd_bind_vertex_buffers(g.command_buffer, 0, 1, &buffer, &offset);
    if (!quads) {
        // Triangles need no indices, and one call covers them however many there are.
        g.vk_cmd_draw(g.command_buffer, static_cast<uint32_t>(count), 1, 0, 0);
        return;
    }
    g.vk_cmd_bind_index_buffer(g.command_buffer, draw.indexbuffer, 0, VK_INDEX_TYPE_UINT16);
    const int particles = count / 4;
    for (int first = 0; first < particles; first += CLASSIC_QUADS_PER_RUN) {
        const int run = std::min(CLASSIC_QUADS_PER_RUN, particles - first);
        // The vertex offset lets each run reuse the same small indices. If a run held 1000 quads,
        // 2500 particles would take runs of 1000, 1000 and 500 at vertex offsets 0, 4000 and 8000.
        g.vk_cmd_draw_indexed(g.command_buffer, static_cast<uint32_t>(run * 6), 1, 0, first * 4, 0);
    }
}
