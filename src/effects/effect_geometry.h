// Geometry of the scripted effects: every live particle, beam segment and decal becomes vertices and 16-bit
// indices in the scene's buffers, grouped into batches by texture, blend mode and primitive. Nothing here talks
// to the GPU: the buffers are spans that a grow callback replaces (effect_batches.h does it with Vulkan memory).
#pragma once

#include <cstdint>
#include <vector>

#include "core/mathlib.h"
#include "render/draw.h"

struct texmgrtexture_t;
struct partparticle_t;
struct partbeamseg_t;
struct partdecal_t;
struct partdrawstate_t;

struct partbatch_t {
    uint32_t firstindex;
    uint32_t firstvertex;
    uint32_t indexcount;
    uint32_t vertexcount;
    texmgrtexture_t* texture;
    int32_t blendmode;
    int32_t lines;
};

// The most vertices a batch spans, so that indices relative to its first vertex stay within 16 bits.
constexpr uint32_t BATCH_MAX_VERTICES = 0xfff8;

struct partgeometry_t {
    drawvertex_t* vertices;
    uint32_t vertexcapacity;
    uint32_t numvertices;
    uint16_t* indices;
    uint32_t indexcapacity;
    uint32_t numindices;
    std::vector<partbatch_t> batches;
    // Make room: the buffers must hold at least `vertices` and `indices` (the old contents kept).
    void (*grow)(partgeometry_t& geometry, uint32_t vertices, uint32_t indices);
    // The frame's camera.
    vec3_t vieworg, forward, up15, right15;
};

extern partgeometry_t part_geometry;

// The grow callback without a device (tests, the dedicated server): ordinary process memory.
void PSys_GrowInMemory(partgeometry_t& geometry, uint32_t vertices, uint32_t indices);

// Starts a scene: no vertices, indices or batches.
void PSys_BeginGeometry(partgeometry_t& g);
// Makes a batch of these settings current, starting a new one when the last differs.
void PSys_UseBatch(partgeometry_t& g, texmgrtexture_t* texture, int blendmode, bool lines);

void PSys_DrawBillboard(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s);
void PSys_DrawSpark(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s);
void PSys_DrawSparkFan(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s);
void PSys_DrawTexturedSpark(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s);
void PSys_DrawUnclippedDecal(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s);
// The quad between segment `seg` and the next one; nothing when the next has no particle.
void PSys_DrawBeam(partgeometry_t& g, const partbeamseg_t& seg, const partdrawstate_t& s, float time);
// `origin` moves the stored corners of a decal attached to an entity.
void PSys_DrawDecals(partgeometry_t& g, const partdecal_t& d, const partdrawstate_t& s, const vec3_t& origin);

// The colour bytes of a vertex: straight, or premultiplied with alpha (1) or without it (2).
void PSys_EncodeColour(const vec3_t& rgb, float alpha, int premultiply, uint8_t out[4]);
