/*
 * Turns each 2D request into rectangles of six vertices, written straight into the frame's mapped
 * vertex space, and records their draws into the current command buffer. A drawing function
 * reserves space, fills it, then passes buffer and offset to Submit, which draws at once, or to
 * AddBatchedVertices, which may leave the draw waiting in the shared batch. Both record what
 * already waits before they bind anything new, so draws keep the order of the calls. All of it
 * needs a frame that is being recorded.
 */
#include "render/draw.h"

#include <algorithm>
#include <cstring>

#include "core/numbers.h"
#include "render/canvas.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"

namespace {

// The values equal the DRAW2D_ ones, so Draw_Rectangles can cast its int parameter to this type.
enum drawpipeline_t {
    PIPELINE_ALPHATEST = DRAW2D_ALPHATEST,
    PIPELINE_BLEND = DRAW2D_BLEND,
    PIPELINE_NOTEX_BLEND = DRAW2D_NOTEX_BLEND,
};

constexpr int RECT_VERTICES = 6;

void SetRect(drawvertex_t* v, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
             const uint8_t (&color)[4]) {
    const float corners[RECT_VERTICES][4] = {{x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1},
                                             {x1, y1, s1, t1}, {x0, y1, s0, t1}, {x0, y0, s0, t0}};
    for (int i = 0; i < RECT_VERTICES; ++i) {
        v[i] = {{corners[i][0], corners[i][1], 0}, {corners[i][2], corners[i][3]}, {}};
        std::memcpy(v[i].color, color, 4);
    }
}

// The returned space is mapped memory that the caller must fill. A later reservation may outgrow
// the buffer and unmap it, so finish writing these vertices before reserving again.
drawvertex_t* Reserve(int rectangles, VkBuffer* buffer, VkDeviceSize* offset) {
    return reinterpret_cast<drawvertex_t*>(
        R_VertexAllocate(rectangles * RECT_VERTICES * static_cast<int>(sizeof(drawvertex_t)), buffer, offset));
}

// Consecutive characters (or fills, or rectangles of one pipeline and texture) become one draw: the first binds
// its buffer, pipeline and texture, the later ones only extend the vertex count while their vertices follow on in
// the same buffer.
struct characterbatch_t {
    bool active;
    VkBuffer buffer;
    VkDeviceSize end;  // offset just past the batch's vertices
    uint32_t vertices;
    drawpipeline_t which;
    texmgrtexture_t* texture;
};

characterbatch_t batch;
// Never reset, not even at frame begin, so the count for one frame is the difference of two
// readings.
int draw_calls;

void Bind(VkBuffer buffer, VkDeviceSize offset, drawpipeline_t which, texmgrtexture_t* texture);

void RecordDraw(uint32_t vertices) {
    vulkan_globals.vk_cmd_draw(vulkan_globals.command_buffer, vertices, 1, 0, 0);
    ++draw_calls;
}

void AddBatchedVertices(VkBuffer buffer, VkDeviceSize offset, uint32_t vertices, drawpipeline_t which,
                        texmgrtexture_t* texture) {
    // A character at offset 0 leaves end at 6 x 24 = 144. If the next is reserved at 144 it joins,
    // giving 12 vertices and end 288. Another vertex allocation in between, or a grown buffer,
    // breaks the chain and starts a new draw.
    if (batch.active && batch.buffer == buffer && batch.end == offset && batch.which == which &&
        batch.texture == texture) {
        batch.vertices += vertices;
        batch.end += vertices * sizeof(drawvertex_t);
        return;
    }
    // The waiting draw relies on the bindings still in force, so it has to be recorded before Bind
    // replaces them.
    Draw_Flush();
    Bind(buffer, offset, which, texture);
    batch = {true, buffer, offset + vertices * sizeof(drawvertex_t), vertices, which, texture};
}

void AddCharacterVertices(VkBuffer buffer, VkDeviceSize offset, uint32_t vertices) {
    AddBatchedVertices(buffer, offset, vertices, PIPELINE_ALPHATEST, char_texture);
}

void Submit(VkBuffer buffer, VkDeviceSize offset, int vertices, drawpipeline_t which, texmgrtexture_t* texture) {
    Draw_Flush();
    Bind(buffer, offset, which, texture);
    RecordDraw(static_cast<uint32_t>(vertices));
}

void Bind(VkBuffer buffer, VkDeviceSize offset, drawpipeline_t which, texmgrtexture_t* texture) {
    vulkanglobals_t& g = vulkan_globals;
    const int pass = vid_current_render_pass;
    const vulkanpipeline_t& pipeline = which == PIPELINE_ALPHATEST ? g.basic_alphatest_pipeline[pass]
                                       : which == PIPELINE_BLEND   ? g.basic_blend_pipeline[pass]
                                                                   : g.basic_notex_blend_pipeline[pass];
    // The offset goes into the binding, which is why RecordDraw can start at vertex 0.
    g.vk_cmd_bind_vertex_buffers(g.command_buffer, 0, 1, &buffer, &offset);
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    if (texture)
        g.vk_cmd_bind_descriptor_sets(g.command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, g.basic_pipeline_layout.handle,
                                      0, 1, &texture->descriptor_set, 0, nullptr);
}

// Colours and alphas past 0..1 would wrap around as bytes.
uint8_t AlphaByte(float value) {
    const float clamped = value < 0 ? 0 : value > 1 ? 1 : value;
    return static_cast<uint8_t>(FloatToInt<int>(clamped * 255));
}

void RefreshScrap() {
    if (Scrap_Dirty()) Scrap_Init();
}

constexpr uint8_t WHITE[4] = {255, 255, 255, 255};

// c must lie in 0..255 to stay within the 16 by 16 grid. Character 65 has column 65 & 15 = 1 and
// row 65 >> 4 = 4, so its cell starts at (0.0625, 0.25) in the texture.
void CharacterRect(drawvertex_t* v, int x, int y, int c) {
    const int column = c & 15, row = c >> 4;
    constexpr float cell = 1.0f / 16;
    SetRect(v, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 8), static_cast<float>(y + 8),
            column * cell, row * cell, column * cell + cell, row * cell + cell, WHITE);
}

}  // namespace

// Binds nothing itself: the vertices are drawn with the buffer, pipeline and texture that Bind
// left when the batch was opened.
void Draw_Flush() {
    if (!batch.active) return;
    batch.active = false;
    RecordDraw(batch.vertices);
}

// Drops the batch without recording it. VID_BeginFrame needs this before its first R_BindPipeline,
// which would otherwise flush old vertices into the new command buffer.
void Draw_ForgetBatch() {
    batch.active = false;
}

int Draw_CallCount() {
    return draw_calls;
}

void Draw_Character(int x, int y, int character) {
    const int c = character & 255;
    // At y = -8 the cell, 8 units high, ends at 0, so nothing of it would reach below the top
    // edge.
    if (y <= -8 || c == ' ') return;
    VkBuffer buffer;
    VkDeviceSize offset;
    CharacterRect(Reserve(1, &buffer, &offset), x, y, c);
    AddCharacterVertices(buffer, offset, RECT_VERTICES);
}

void Draw_String(int x, int y, const char* text) {
    if (y <= -8) return;
    int count = 0;
    // Counting first lets the string take one reservation, so a growing buffer cannot split it. "A
    // B" reserves two rectangles, and B still lands at x + 16 because skipped spaces advance x
    // too.
    for (const char* p = text; *p; ++p) count += static_cast<uint8_t>(*p) != ' ';
    VkBuffer buffer;
    VkDeviceSize offset;
    drawvertex_t* v = Reserve(count, &buffer, &offset);
    for (const char* p = text; *p; ++p, x += 8) {
        // Where char is signed, codes from 128 up would turn negative without the cast and pick
        // cells outside the grid.
        const int c = static_cast<uint8_t>(*p);
        if (c == ' ') continue;
        CharacterRect(v, x, y, c);
        v += RECT_VERTICES;
    }
    Submit(buffer, offset, count * RECT_VERTICES, PIPELINE_ALPHATEST, char_texture);
}

void Draw_Pic(int x, int y, kpic_t* pic, float alpha, bool blend) {
    RefreshScrap();
    const uint8_t color[4] = {255, 255, 255, AlphaByte(alpha)};
    VkBuffer buffer;
    VkDeviceSize offset;
    SetRect(Reserve(1, &buffer, &offset), static_cast<float>(x), static_cast<float>(y),
            static_cast<float>(x + pic->width), static_cast<float>(y + pic->height), pic->sl, pic->tl, pic->sh, pic->th,
            color);
    Submit(buffer, offset, RECT_VERTICES, blend ? PIPELINE_BLEND : PIPELINE_ALPHATEST, pic->texture);
}

void Draw_SubPic(float x, float y, float width, float height, kpic_t* pic, float s0, float t0, float s_size,
                 float t_size, const float* rgb, float alpha) {
    if (alpha <= 0 || !pic->texture) return;
    RefreshScrap();
    // The fractions are relative to the picture's own part of the texture. With sl 0.25 and sh
    // 0.75, s0 0.5 and s_size 0.5 give coordinates 0.5 to 0.75.
    auto lerp = [](float low, float high, float f) { return (1 - f) * low + f * high; };
    const uint8_t color[4] = {AlphaByte(rgb[0]), AlphaByte(rgb[1]), AlphaByte(rgb[2]), AlphaByte(alpha)};
    VkBuffer buffer;
    VkDeviceSize offset;
    SetRect(Reserve(1, &buffer, &offset), x, y, x + width, y + height, lerp(pic->sl, pic->sh, s0),
            lerp(pic->tl, pic->th, t0), lerp(pic->sl, pic->sh, s0 + s_size), lerp(pic->tl, pic->th, t0 + t_size),
            color);
    Submit(buffer, offset, RECT_VERTICES, alpha < 1 ? PIPELINE_BLEND : PIPELINE_ALPHATEST, pic->texture);
}

void Draw_ConsoleBackground() {
    kpic_t* pic = Draw_CachePic("gfx/conback.lmp", TEXFLAG_ALPHA | TEXFLAG_NOPICMIP | TEXFLAG_PAD);
    // Overwrites the picture's own size so that Draw_Pic stretches it to the console's dimensions.
    pic->width = vid.conwidth;
    pic->height = vid.conheight;
    const float alpha = scr_con_forcedup ? 1.0f : scr_conalpha.value;
    GL_SetCanvas(CANVAS_CONSOLE);
    if (alpha > 0) Draw_Pic(0, 0, pic, alpha, alpha < 1);
}

void Draw_TileClear(int x, int y, int width, int height) {
    VkBuffer buffer;
    VkDeviceSize offset;
    // Texture coordinates follow the position, so the pattern is anchored to the canvas origin and
    // neighbouring areas line up. x 32 with width 128 spans 0.5 to 2.5, two repeats of 64 units.
    SetRect(Reserve(1, &buffer, &offset), static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
            static_cast<float>(y + height), x / 64.0f, y / 64.0f, (x + width) / 64.0f, (y + height) / 64.0f, WHITE);
    Submit(buffer, offset, RECT_VERTICES, PIPELINE_BLEND, draw_backtile->texture);
}

void Draw_Fill(int x, int y, int width, int height, int color, float alpha) {
    const uint32_t rgba = texmgr_palettes.standard[color & 255];
    // The lowest byte comes first: 0x00112233 becomes 0x33, 0x22, 0x11. The palette's top byte is
    // ignored in favour of alpha.
    const uint8_t bytes[4] = {static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8),
                              static_cast<uint8_t>(rgba >> 16), AlphaByte(alpha)};
    VkBuffer buffer;
    VkDeviceSize offset;
    SetRect(Reserve(1, &buffer, &offset), static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
            static_cast<float>(y + height), 0, 0, 0, 0, bytes);
    // Fills that follow one another, as the two colour bars of every scoreboard line, become one draw.
    AddBatchedVertices(buffer, offset, RECT_VERTICES, PIPELINE_NOTEX_BLEND, nullptr);
}

void Draw_FadeScreen() {
    GL_SetCanvas(CANVAS_FULL);
    constexpr uint8_t shade[4] = {0, 0, 0, 128};
    VkBuffer buffer;
    VkDeviceSize offset;
    SetRect(Reserve(1, &buffer, &offset), 0, 0, static_cast<float>(vid.width), static_cast<float>(vid.height), 0, 0, 0,
            0, shade);
    Submit(buffer, offset, RECT_VERTICES, PIPELINE_NOTEX_BLEND, nullptr);
}

// The vertex count has to be a multiple of six, because space is reserved in whole rectangles
// while the copy takes every vertex.
void Draw_Rectangles(std::span<const drawvertex_t> vertices, int pipeline, texmgrtexture_t* texture) {
    if (vertices.empty()) return;
    RefreshScrap();
    VkBuffer buffer;
    VkDeviceSize offset;
    const int rectangles = static_cast<int>(vertices.size() / RECT_VERTICES);
    std::memcpy(Reserve(rectangles, &buffer, &offset), vertices.data(), vertices.size() * sizeof(drawvertex_t));
    AddBatchedVertices(buffer, offset, static_cast<uint32_t>(vertices.size()), static_cast<drawpipeline_t>(pipeline),
                       texture);
}

void Draw_SetClip(int x, int y, int width, int height) {
    // The waiting vertices were asked for under the old clip, and a scissor applies to the draws
    // recorded after it.
    Draw_Flush();
    // Vulkan wants the scissor inside the framebuffer, with non-negative offsets.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    // Adding in 64 bits keeps x + width from overflowing. x -10 with width 50 gives x0 0 and x1
    // 40, a clip 40 pixels wide.
    const int64_t x1 = std::min<int64_t>(int64_t{x} + width, vid.width);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + height, vid.height);
    VkRect2D scissor = {{static_cast<int32_t>(x0), static_cast<int32_t>(y0)}, {0, 0}};
    // An area wholly outside the window keeps the zero extent, which clips everything away.
    if (x1 > x0 && y1 > y0) scissor.extent = {static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0)};
    vkCmdSetScissor(vulkan_globals.command_buffer, 0, 1, &scissor);
}
