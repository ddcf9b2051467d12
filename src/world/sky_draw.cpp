/*
 * Draws the sky in two stages. First the visible sky polygons of the world and of brush entities
 * are drawn with one pipeline and, unless r_fastsky is set, clipped into the shared `bounds`.
 * Then, if the sky is textured, the cube faces that `bounds` reports as reached are drawn around
 * the viewer, from the skybox images or from the two scrolling layers. Sky_DrawSky keeps this
 * order, because the faces to draw are known only after the last polygon. The helpers record into
 * the current command buffer and rely on the pipeline bound before them.
 */
#include "world/sky_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "models/model.h"
#include "models/sky_layers.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/textures.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "scene/entities.h"
#include "world/fog.h"
#include "world/sky_clip.h"
#include "world/skybox.h"
#include "world/view.h"
#include "world/world_cvars.h"

namespace {

// Faces 0-5 show the images rt, lf, bk, ft, up, dn.
constexpr int face_image[6] = {0, 2, 1, 3, 4, 5};

// Gathered over one Sky_DrawSky call, which resets it first. With r_fastsky set nothing is added
// and nothing reads it.
skyfacebounds_t bounds;

// Written raw into vertex memory, so the order and size of the fields (24 bytes in all) are part
// of what the pipelines read.
struct basicvertex_t {
    float position[3];
    float st[2];
    uint8_t colour[4];
};

// Carries one pair of texture coordinates per layer, since the layers scroll at different speeds;
// 32 bytes, also copied raw.
struct skyvertex_t {
    float position[3];
    float solid[2];
    float alpha[2];
    uint8_t colour[4];
};

uint8_t ColourByte(float c) {
    // The clamp comes before the conversion, so 1.5 becomes 255 instead of wrapping round in the
    // byte.
    return static_cast<uint8_t>(FloatToInt<int>(std::clamp(c, 0.0f, 1.0f) * 255));
}

// Writes bytes 64 to 79 of the push constants through the layout of the current pipeline, so a
// pipeline has to be bound first.
void PushFog(const float values[4]) {
    const vulkanpipeline_t& p = vulkan_globals.current_pipeline;
    vulkan_globals.vk_cmd_push_constants(vulkan_globals.command_buffer, p.layout.handle,
                                         p.layout.push_constant_range.stageFlags, 64, 16, values);
}

void BindSet(const vulkanpipelinelayout_t& layout, uint32_t set, const texmgrtexture_t* texture) {
    vulkan_globals.vk_cmd_bind_descriptor_sets(vulkan_globals.command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS,
                                               layout.handle, set, 1, &texture->descriptor_set, 0, nullptr);
}

void BindVertices(VkBuffer buffer, VkDeviceSize offset) {
    vulkan_globals.vk_cmd_bind_vertex_buffers(vulkan_globals.command_buffer, 0, 1, &buffer, &offset);
}

// The fan of a polygon as a triangle list, so that no index buffer limits its size.
void DrawPolygon(const vec3_t* positions, int count, const float colour[3]) {
    // Fewer than three corners make no triangle, and the vertex count below would be zero or
    // negative.
    if (count < 3) return;
    // Five corners give 9 vertices: the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    const int n = 3 * (count - 2);
    VkBuffer buffer;
    VkDeviceSize offset;
    auto* v = reinterpret_cast<basicvertex_t*>(
        R_VertexAllocate(n * static_cast<int>(sizeof(basicvertex_t)), &buffer, &offset));
    const uint8_t rgba[4] = {ColourByte(colour[0]), ColourByte(colour[1]), ColourByte(colour[2]), 255};
    int k = 0;
    for (int i = 2; i < count; ++i) {
        for (int corner : {0, i - 1, i}) {
            std::memcpy(v[k].position, positions[corner].data(), 12);
            v[k].st[0] = v[k].st[1] = 0;
            std::memcpy(v[k].colour, rgba, 4);
            ++k;
        }
    }
    BindVertices(buffer, offset);
    vulkan_globals.vk_cmd_draw(vulkan_globals.command_buffer, static_cast<uint32_t>(n), 1, 0, 0);
}

// Corner of a face at (s, t) in -1..1, at the far plane's distance along the cube.
vec3_t FacePoint(int face, float s, float t) {
    // The farthest points of the cube are its corners, at r * sqrt(3) from the viewer. Dividing by
    // sqrt(3) puts them exactly at gl_farclip and all the rest of the cube nearer.
    const float r = gl_farclip.value / std::sqrt(3.0f);
    return Sky_FaceDirection(face, s * r, t * r, r) + r_frame.vieworigin;
}

// Bends the flat layer into a dome: the direction's height is tripled and the vector scaled to
// length 378, so the texture is packed more tightly towards the horizon. The viewer's position
// drops out, which makes the sky seem infinitely far away.
void Sky_LayerTexCoords(const vec3_t& position, float speed, float out[2]) {
    vec3_t dir = position - r_frame.vieworigin;
    dir[2] *= 3;
    const float k = 378 / VectorLength(dir);
    const float scroll_raw = static_cast<float>(speed * cl.time);
    const int whole = FloatToInt<int>(scroll_raw);
    // Takes off whole multiples of 128, which is one repeat of the texture, to keep the
    // coordinates small. Speed 8 at time 100 scrolls 800; 768 is removed and 32 is left, a shift
    // of 0.25.
    const float scroll = scroll_raw - static_cast<float>(whole & ~127);
    out[0] = (k * dir[0] + scroll) / 128;
    out[1] = (k * dir[1] + scroll) / 128;
}

// A corner of a skybox face; the texture coordinates keep half a texel in from the image's edges.
void Sky_EmitSkyBoxVertex(basicvertex_t& v, float s, float t, int face, const texmgrtexture_t& image) {
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    const vec3_t p = FacePoint(face, s, t);
    std::memcpy(v.position, p.data(), 12);
    // For a width of 256, s = -1 gives 0.5 / 256 and s = 1 gives 255.5 / 256, so filtering does
    // not reach past the edge and show a seam between faces.
    v.st[0] = (s + 1) / 2 * (w - 1) / w + 0.5f / w;
    // Flipped, because t grows upwards on the face but image rows run downwards: t = 1 lands on
    // the first row.
    v.st[1] = 1 - ((t + 1) / 2 * (h - 1) / h + 0.5f / h);
    std::memset(v.colour, 255, 4);
}

void Sky_DrawSkyBox() {
    vulkanglobals_t& g = vulkan_globals;
    for (int face = 0; face < 6; ++face) {
        // The bounds only decide whether a face is drawn; a face that is reached at all is drawn
        // whole.
        if (!Sky_FaceShown(bounds, face)) continue;
        // The images are stored in another order than the cube's faces: face 1 takes image 2, the
        // one loaded with the suffix lf.
        const texmgrtexture_t* image = sky_state.faces[face_image[face]];
        if (!image) image = notexture;
        R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.sky_box_pipeline);
        BindSet(g.basic_pipeline_layout, 0, image);
        VkBuffer buffer;
        VkDeviceSize offset;
        auto* v = reinterpret_cast<basicvertex_t*>(R_VertexAllocate(4 * sizeof(basicvertex_t), &buffer, &offset));
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i) Sky_EmitSkyBoxVertex(v[i], corners[i][0], corners[i][1], face, *image);
        BindVertices(buffer, offset);
        g.vk_cmd_bind_index_buffer(g.command_buffer, g.fan_index_buffer, 0, VK_INDEX_TYPE_UINT16);
        g.vk_cmd_draw_indexed(g.command_buffer, 6, 1, 0, 0, 0);
        ++r_frame.stats.sky_draws;
        ++r_frame.stats.sky_passes;
    }
}

// Both layers are looked up from the same point, the alpha layer at twice the speed of the solid
// one. The layer's opacity travels in the vertex colour.
void Sky_EmitLayerVertex(skyvertex_t& v, int face, float s, float t, uint8_t alpha) {
    const vec3_t p = FacePoint(face, s, t);
    std::memcpy(v.position, p.data(), 12);
    Sky_LayerTexCoords(p, 8, v.solid);
    Sky_LayerTexCoords(p, 16, v.alpha);
    v.colour[0] = v.colour[1] = v.colour[2] = 255;
    v.colour[3] = alpha;
}

// The face in q x q (sides: q x 2q) pieces, of which only those near the sky seen this frame are drawn, all in one
// buffer and one draw.
void Sky_DrawFace(int face, float alpha) {
    vulkanglobals_t& g = vulkan_globals;
    int q = FloatToInt<int>(r_sky_quality.value);
    // Anything below 2, negative values included, draws with a single step, so the divisions below
    // never see zero.
    if (q < 2) q = 1;
    const int steps_s = q, steps_t = face < 4 ? 2 * q : q;
    const float ds = 1.0f / static_cast<float>(steps_s), dt = 1.0f / static_cast<float>(steps_t);
    // Bounds go from -1..1 to 0..1. The lower limit is one step less because pieces are tested by
    // their starting edge: with ds = 0.125 and a minimum of 0.5, the piece starting at 0.375 is
    // still drawn.
    const float smin = (bounds.mins[0][face] + 1) / 2 - ds, smax = (bounds.maxs[0][face] + 1) / 2;
    const float tmin = (bounds.mins[1][face] + 1) / 2 - dt, tmax = (bounds.maxs[1][face] + 1) / 2;
    const uint8_t a = ColourByte(alpha);
    // Static, so that the memory is reused from face to face and frame to frame; it must be
    // cleared each time.
    static std::vector<skyvertex_t> vertices;
    vertices.clear();
    for (int i = 0; i < steps_s; ++i) {
        const float s0 = static_cast<float>(i) * ds;
        if (s0 > smax || s0 < smin) continue;
        for (int j = 0; j < steps_t; ++j) {
            const float t0 = static_cast<float>(j) * dt;
            if (t0 > tmax || t0 < tmin) continue;
            const float a0 = s0 * 2 - 1, b0 = t0 * 2 - 1, a1 = (s0 + ds) * 2 - 1, b1 = (t0 + dt) * 2 - 1;
            const float corners[4][2] = {{a0, b0}, {a0, b1}, {a1, b1}, {a1, b0}};
            for (const auto& c : corners) {
                vertices.emplace_back();
                Sky_EmitLayerVertex(vertices.back(), face, c[0], c[1], a);
            }
            ++r_frame.stats.sky_draws;
            ++r_frame.stats.sky_passes;
        }
    }
    const int quads = static_cast<int>(vertices.size() / 4);
    // Returns before any buffer space is taken.
    if (quads == 0) return;
    VkBuffer buffer;
    VkDeviceSize offset;
    const int bytes = static_cast<int>(vertices.size() * sizeof(skyvertex_t));
    // The number of pieces is known only after the loops, so they are collected first and the
    // buffer is allocated at its exact size.
    std::memcpy(R_VertexAllocate(bytes, &buffer, &offset), vertices.data(), static_cast<size_t>(bytes));
    VkBuffer indexbuffer;
    VkDeviceSize indexoffset;
    auto* indices = reinterpret_cast<uint16_t*>(R_IndexAllocate(quads * 6 * 2, &indexbuffer, &indexoffset));
    for (int k = 0; k < quads; ++k) {
        // Four vertices per piece: piece 2 uses the indices 8, 9, 10 and 8, 10, 11. They count
        // from the start of this face's vertices, whose offset is given when the buffer is bound.
        const uint16_t v = static_cast<uint16_t>(k * 4);
        const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                  v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)};
        std::memcpy(indices + k * 6, quad, sizeof(quad));
    }
    BindVertices(buffer, offset);
    g.vk_cmd_bind_index_buffer(g.command_buffer, indexbuffer, indexoffset, VK_INDEX_TYPE_UINT16);
    g.vk_cmd_draw_indexed(g.command_buffer, static_cast<uint32_t>(quads * 6), 1, 0, 0, 0);
}

void DrawLayers() {
    vulkanglobals_t& g = vulkan_globals;
    // Both layers are needed, as the pipeline reads them as sets 0 and 1. Without them no face is
    // drawn.
    if (!sky_layers.solid || !sky_layers.alpha) return;
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.sky_layer_pipeline);
    BindSet(g.sky_layer_pipeline_layout, 0, sky_layers.solid);
    BindSet(g.sky_layer_pipeline_layout, 1, sky_layers.alpha);
    for (int face = 0; face < 6; ++face)
        if (Sky_FaceShown(bounds, face)) Sky_DrawFace(face, std::clamp(r_skyalpha.value, 0.0f, 1.0f));
}

// Does for brush entities what Sky_ProcessPoly does for the world, after moving each polygon into
// world space. It also has to reject surfaces facing away from the viewer itself.
void Sky_ProcessEntities(const float colour[3]) {
    if (r_drawentities.value == 0) return;
    static std::vector<vec3_t> scratch;
    for (int i = 0; i < visiblecount; ++i) {
        const cliententity_t* e = cl_visedicts[i];
        const model_t* m = e->model;
        if (!m || m->modeltype != MODEL_BRUSH || e->alpha == 1 || R_CullModelForEntity(e)) continue;
        const bool rotated = e->angles[0] != 0 || e->angles[1] != 0 || e->angles[2] != 0;
        vec3_t local = r_frame.vieworigin - e->origin;
        vec3_t forward, right, up;
        AnglesToVectors(e->angles, forward, right, up);
        // The plane test below runs in the model's own space, so the eye is turned into it. The
        // second axis is negated because the model's y axis points left while `right` points
        // right.
        if (rotated) local = {{DotProduct(local, forward), -DotProduct(local, right), DotProduct(local, up)}};
        for (int j = 0; j < m->modelsurfacecount; ++j) {
            const surface_t& s = m->surfacelist[m->modelfirstsurface + j];
            if (!(s.flags & SURF_SKY) || !s.polygon) continue;
            const float d = DotProduct(local, s.plane->normal) - s.plane->dist;
            // The eye must be more than 0.01 in front of the surface, with the sign reversed for
            // SURF_PLANEBACK. Surfaces seen edge-on are skipped.
            if ((s.flags & SURF_PLANEBACK) ? !(d < -0.01f) : !(d > 0.01f)) continue;
            const surfacepoly_t* poly = s.polygon;
            scratch.resize(static_cast<size_t>(poly->numverts));
            for (int k = 0; k < poly->numverts; ++k) {
                const vec3_t v = {{poly->verts[k][0], poly->verts[k][1], poly->verts[k][2]}};
                // The reverse of the turn applied to the eye, with the same negated `right`.
                scratch[static_cast<size_t>(k)] =
                    rotated ? e->origin + forward * v[0] - right * v[1] + up * v[2] : e->origin + v;
            }
            DrawPolygon(scratch.data(), poly->numverts, colour);
            ++r_frame.stats.world_drawn;
            // Only the clipping has a vertex limit here; with r_fastsky set a larger polygon is
            // still drawn, unlike in Sky_ProcessPoly.
            if (r_fastsky.value != 0) continue;
            vec3_t relative[SKY_MAX_POLY_VERTS];
            if (poly->numverts > SKY_MAX_POLY_VERTS) Sys_Error("Sky_ClipPoly: MAX_CLIP_VERTS");
            for (int k = 0; k < poly->numverts; ++k) relative[k] = scratch[static_cast<size_t>(k)] - r_frame.vieworigin;
            Sky_ClipPoly(bounds, poly->numverts, relative, 0);
        }
    }
}

}  // namespace

void Sky_ProcessPoly(const surfacepoly_t* poly, const float colour[3]) {
    const int count = poly->numverts;
    vec3_t positions[SKY_MAX_POLY_VERTS];
    // Checked before the copy, which would otherwise run past the fixed array.
    if (count > SKY_MAX_POLY_VERTS) Sys_Error("Sky_ClipPoly: MAX_CLIP_VERTS");
    for (int k = 0; k < count; ++k) positions[k] = {{poly->verts[k][0], poly->verts[k][1], poly->verts[k][2]}};
    DrawPolygon(positions, count, colour);
    ++r_frame.stats.world_drawn;
    if (r_fastsky.value != 0) return;
    // The polygon is drawn in world space, but the clipping wants it relative to the viewer, so
    // the same array is shifted only after the draw.
    for (int k = 0; k < count; ++k) positions[k] -= r_frame.vieworigin;
    Sky_ClipPoly(bounds, count, positions, 0);
}

void Sky_DrawSky() {
    if (r_frame.lightmapsonly) return;
    vulkanglobals_t& g = vulkan_globals;
    const float density = Fog_GetDensity();
    // Fog with a sky fog of 1 or more hides the texture completely, so the flat colour alone gives
    // the same picture.
    const bool textured = r_fastsky.value == 0 && !(density > 0 && sky_state.skyfog >= 1);
    Sky_ResetBounds(bounds);
    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, textured ? g.sky_stencil_pipeline : g.sky_color_pipeline);
    const float zeros[4] = {};
    PushFog(zeros);

    const std::array<float, 4> fog = Fog_GetColor();
    float colour[3];
    // With fog the flat sky takes the fog's colour and so blends into the distance.
    for (int k = 0; k < 3; ++k) colour[k] = density > 0 ? fog[static_cast<size_t>(k)] : sky_layers.flatcolour[k];

    if (r_frame.worldvisible) {
        const model_t* world = cl.worldmodel;
        for (int i = 0; i < world->texturecount; ++i) {
            const maptexture_t* t = world->texturelist[i];
            if (!t || !t->chains[0]) continue;
            const surface_t* s = static_cast<const surface_t*>(t->chains[0]);
            // A chain holds the surfaces of one texture, so its first surface answers for all of
            // them.
            if (!(s->flags & SURF_SKY)) continue;
            for (; s; s = s->texturechain) Sky_ProcessPoly(s->polygon, colour);
        }
    }
    Sky_ProcessEntities(colour);

    if (textured) {
        // The fourth value is the strength of the sky fog; it counts only while the map has fog at
        // all.
        const float values[4] = {std::clamp(fog[0], 0.0f, 1.0f), std::clamp(fog[1], 0.0f, 1.0f),
                                 std::clamp(fog[2], 0.0f, 1.0f), density > 0 ? sky_state.skyfog : 0.0f};
        PushFog(values);
        if (sky_state.boxname[0])
            Sky_DrawSkyBox();
        else
            DrawLayers();
    }
    // The sky has overwritten the fog constants with its own values, so they are set again for
    // whatever is drawn next.
    Fog_SetPushConstants();
}
