/*
 * Turns particles, beam segments and decals into vertices, 16-bit indices and batches held in a
 * partgeometry_t. A scene starts with PSys_BeginGeometry, PSys_UseBatch then selects texture,
 * blend mode and primitive, and the draw functions append to the last batch. They ask Reserve for
 * room and hand the returned batch to Emit, which copies the data and advances the counters.
 * Reserve may replace the buffers and add a batch, so pointers into either must not be kept across
 * it.
 */
#include "effects/effect_geometry.h"

#include <algorithm>
#include <cmath>

#include "effects/effect_pools.h"
#include "effects/effect_types.h"

namespace {

// One storage for the whole process: two geometries that both grow through PSys_GrowInMemory would
// write over each other.
std::vector<drawvertex_t> memoryvertices;
std::vector<uint16_t> memoryindices;

}  // namespace

void PSys_GrowInMemory(partgeometry_t& g, uint32_t vertices, uint32_t indices) {
    // Doubling keeps repeated growth cheap: a request for 100001 vertices with 100000 present
    // gives 200000. The resize can move the memory, which is why the pointers and capacities are
    // set again below.
    if (memoryvertices.size() < vertices)
        memoryvertices.resize(std::max<size_t>(memoryvertices.size() * 2, std::max(vertices, 100000u)));
    if (memoryindices.size() < indices)
        memoryindices.resize(std::max<size_t>(memoryindices.size() * 2, std::max(indices, 150000u)));
    g.vertices = memoryvertices.data();
    g.vertexcapacity = static_cast<uint32_t>(memoryvertices.size());
    g.indices = memoryindices.data();
    g.indexcapacity = static_cast<uint32_t>(memoryindices.size());
}

// Null buffers of capacity 0 make the first Reserve call the grow callback.
partgeometry_t part_geometry = {nullptr, 0, 0, nullptr, 0, 0, {}, PSys_GrowInMemory, {}, {}, {}, {}};

namespace {

uint8_t Byte(float v) {
    // The negated test also sends NaN to 0, which would otherwise reach the cast. Values in
    // between are truncated, so 0.5 becomes 127.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255);
}

// Room for `v` more vertices and `i` more indices in the current batch, splitting it before it passes 16 bits.
partbatch_t& Reserve(partgeometry_t& g, uint32_t v, uint32_t i) {
    partbatch_t& current = g.batches.back();
    // The test looks at the vertices already present, not at v. At most 65528 are there when it
    // passes, and the largest shape here adds 4, so the highest relative index is 65531. A shape
    // of more than 8 vertices could pass 65535.
    if (g.numvertices - current.firstvertex > BATCH_MAX_VERTICES) {
        // The settings are copied before push_back, which can move the batches and leave the
        // reference to the current one dangling.
        const partbatch_t next = {g.numindices, g.numvertices, 0, 0, current.texture, current.blendmode, current.lines};
        g.batches.push_back(next);
    }
    if (g.vertexcapacity < g.numvertices + v || g.indexcapacity < g.numindices + i)
        g.grow(g, g.numvertices + v, g.numindices + i);
    return g.batches.back();
}

void Emit(partgeometry_t& g, partbatch_t& b, const vec3_t* pos, const float (*tc)[2], const uint8_t (*colours)[4],
          int nv, const uint16_t* idx, int ni) {
    // Indices count from the batch's first vertex. With firstvertex 100 and numvertices 108 the
    // base is 8, and a quad is stored as 8, 9, 10, 8, 10, 11. The caller must have reserved the
    // same counts just before, since nothing is checked here.
    const uint32_t base = g.numvertices - b.firstvertex;
    for (int k = 0; k < nv; ++k) {
        drawvertex_t& v = g.vertices[g.numvertices + static_cast<uint32_t>(k)];
        for (int c = 0; c < 3; ++c) v.position[c] = pos[k][c];
        v.texcoord[0] = tc[k][0];
        v.texcoord[1] = tc[k][1];
        std::copy(colours[k], colours[k] + 4, v.color);
    }
    for (int k = 0; k < ni; ++k)
        g.indices[g.numindices + static_cast<uint32_t>(k)] = static_cast<uint16_t>(base + idx[k]);
    g.numvertices += static_cast<uint32_t>(nv);
    g.numindices += static_cast<uint32_t>(ni);
    b.vertexcount += static_cast<uint32_t>(nv);
    b.indexcount += static_cast<uint32_t>(ni);
}

constexpr uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

float Distance(const partgeometry_t& g, const vec3_t& origin) {
    return DotProduct(origin - g.vieworg, g.forward);
}

// The size term of billboards and fans for particles that grow with distance.
float DistanceScale(const partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s) {
    // The distance is measured along the view direction, so the term grows with depth. At depth
    // 100, scale 4, scalefactor 0 and scalecomplement 1 it is 400, which gives a billboard the
    // half size 0.25 + 0.4 = 0.65.
    return Distance(g, p.origin) * p.scale * s.scalecomplement + s.scalefactor * 250 * p.scale;
}

void Quad(partgeometry_t& g, const vec3_t (&pos)[4], const partparticle_t& p, const partdrawstate_t& s) {
    partbatch_t& b = Reserve(g, 4, 6);
    uint8_t c[4];
    PSys_EncodeColour(p.rgb, p.alpha, s.premultiply, c);
    const uint8_t colours[4][4] = {
        {c[0], c[1], c[2], c[3]}, {c[0], c[1], c[2], c[3]}, {c[0], c[1], c[2], c[3]}, {c[0], c[1], c[2], c[3]}};
    const float tc[4][2] = {{p.s1, p.t1}, {p.s1, p.t2}, {p.s2, p.t2}, {p.s2, p.t1}};
    Emit(g, b, pos, tc, colours, 4, kQuad, 6);
}

vec3_t Side(const vec3_t& velocity, const vec3_t& toview) {
    vec3_t v = velocity;
    VectorNormalizeInPlace(v);
    vec3_t side = CrossProduct(v, toview);
    VectorNormalizeInPlace(side);
    return side;
}

}  // namespace

void PSys_EncodeColour(const vec3_t& rgb, float alpha, int premultiply, uint8_t out[4]) {
    if (premultiply == 0) {
        for (int k = 0; k < 3; ++k) out[k] = Byte(rgb[k]);
        out[3] = Byte(alpha);
        return;
    }
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) out[k] = Byte(std::clamp(rgb[k], 0.0f, 1.0f) * a);
    // Mode 2 writes alpha 0: the colour already carries the alpha, and a premultiplied blend then
    // leaves the background undimmed.
    out[3] = premultiply == 1 ? Byte(a) : 0;
}

void PSys_BeginGeometry(partgeometry_t& g) {
    g.numvertices = 0;
    g.numindices = 0;
    g.batches.clear();
}

void PSys_UseBatch(partgeometry_t& g, texmgrtexture_t* texture, int blendmode, bool lines) {
    if (!g.batches.empty()) {
        const partbatch_t& last = g.batches.back();
        // Only the last batch is compared, so drawing order is kept: going from A to B and back to
        // A makes three batches. A batch has to exist before any draw, because Reserve takes the
        // last one without checking for an empty list.
        if (last.texture == texture && last.blendmode == blendmode && last.lines == static_cast<int32_t>(lines)) return;
    }
    if (g.batches.size() == g.batches.capacity()) g.batches.reserve(g.batches.size() + 8);
    g.batches.push_back({g.numindices, g.numvertices, 0, 0, texture, blendmode, lines ? 1 : 0});
}

void PSys_DrawBillboard(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s) {
    float h;
    if (s.scalefactor == 1) {
        h = 0.25f * p.scale;
    } else {
        const float f = DistanceScale(g, p, s);
        h = f < 20 ? 0.25f : 0.25f + 0.001f * f;
    }
    // The corners lie on a circle around the origin and turn with the angle. At angle 0 sa is 0
    // and ca is h, so they are below, left, above and right of the origin, in the order kQuad
    // expects.
    const int k = PSys_AngleIndex(p.angle);
    const float sa = h * part_sin[k], ca = h * part_cos[k];
    const vec3_t& R = g.right15;
    const vec3_t& U = g.up15;
    const vec3_t pos[4] = {p.origin - R * sa - U * ca, p.origin - R * ca + U * sa, p.origin + R * sa + U * ca,
                           p.origin + R * ca - U * sa};
    Quad(g, pos, p, s);
}

void PSys_DrawSpark(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s) {
    partbatch_t& b = Reserve(g, 2, 2);
    uint8_t c[4];
    PSys_EncodeColour(p.rgb, p.alpha, s.premultiply, c);
    uint8_t tail[4] = {c[0], c[1], c[2], 0};
    // The tail fades to nothing. With premultiplied colours alpha 0 alone would still add the
    // colour, so the colour bytes are cleared as well.
    if (s.premultiply) tail[0] = tail[1] = tail[2] = 0;
    const uint8_t colours[2][4] = {{c[0], c[1], c[2], c[3]}, {tail[0], tail[1], tail[2], tail[3]}};
    const vec3_t pos[2] = {p.origin, p.origin - p.velocity * 0.1f};
    const float tc[2][2] = {{p.s1, p.t1}, {p.s2, p.t2}};
    const uint16_t idx[2] = {0, 1};
    Emit(g, b, pos, tc, colours, 2, idx, 2);
}

void PSys_DrawSparkFan(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s) {
    const float f = DistanceScale(g, p, s);
    // The factor is the time the tail reaches back along the velocity: 0.05 for small terms, and
    // 0.09 when the term is 400. The longer tail keeps distant sparks visible.
    const float k = f < 20 ? 0.05f : 0.05f + 0.0001f * f;
    const vec3_t tail = p.origin - p.velocity * k;
    const vec3_t side = Side(p.velocity, g.vieworg - tail);
    partbatch_t& b = Reserve(g, 3, 3);
    uint8_t c[4];
    PSys_EncodeColour(p.rgb, p.alpha, s.premultiply, c);
    const uint8_t colours[3][4] = {{c[0], c[1], c[2], c[3]}, {c[0], c[1], c[2], c[3]}, {c[0], c[1], c[2], c[3]}};
    const vec3_t pos[3] = {p.origin, tail + side * p.scale, tail - side * p.scale};
    const float tc[3][2] = {{p.s1, p.t1}, {p.s1, p.t2}, {p.s2, p.t1}};
    const uint16_t idx[3] = {0, 1, 2};
    Emit(g, b, pos, tc, colours, 3, idx, 3);
}

void PSys_DrawTexturedSpark(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s) {
    const float m = VectorLength(p.velocity);
    const vec3_t u = m != 0 ? p.velocity * (1 / m) : vec3_origin;
    // A negative stretch is a fixed half length, a positive one is multiplied by the speed. At
    // speed 200, stretch 0.05, scale 4 and stretchbase 1 the half length is the larger of 2 and
    // 10, so the quad is 20 long and 4 wide.
    const float L = s.stretch < 0 ? -s.stretch : s.stretch * m;
    const float r = std::max(p.scale * 0.5f * s.stretchbase, L);
    const vec3_t T = p.origin - u * r, H = p.origin + u * r;
    const vec3_t sideT = Side(p.velocity, g.vieworg - T), sideH = Side(p.velocity, g.vieworg - H);
    const float half = p.scale / 2;
    const vec3_t pos[4] = {T + sideT * half, T - sideT * half, H - sideH * half, H + sideH * half};
    Quad(g, pos, p, s);
}

void PSys_DrawUnclippedDecal(partgeometry_t& g, const partparticle_t& p, const partdrawstate_t& s) {
    const int k = PSys_AngleIndex(p.angle);
    const float sn = p.scale * part_sin[k], cs = p.scale * part_cos[k];
    const vec3_t& o = p.origin;
    // The quad lies flat in the horizontal plane through the origin, whatever the surface below;
    // the corners are p.scale away from the centre.
    const vec3_t pos[4] = {o + vec3_t{{-sn, -cs, 0}}, o + vec3_t{{-cs, sn, 0}}, o + vec3_t{{sn, cs, 0}},
                           o + vec3_t{{cs, -sn, 0}}};
    Quad(g, pos, p, s);
}

void PSys_DrawBeam(partgeometry_t& g, const partbeamseg_t& seg, const partdrawstate_t& s, float time) {
    const partbeamseg_t* next = seg.next;
    if (!next || !next->particle || !seg.particle) return;
    const partparticle_t& q = *seg.particle;
    const partparticle_t& p = *next->particle;
    auto side = [&](const vec3_t& x, const vec3_t& d) {
        vec3_t toview = g.vieworg - x;
        VectorNormalizeInPlace(toview);
        vec3_t v = CrossProduct(toview, d);
        VectorNormalizeInPlace(v);
        return v;
    };
    // Each end uses the direction, scale and colour of its own segment and particle. The next quad
    // of the chain computes the same two points at the shared joint, so the strip has no gaps.
    const vec3_t sp = side(p.origin, next->direction), sq = side(q.origin, seg.direction);
    // For beams the particle's angle scales the texture coordinate along the beam, and
    // rotationspeed scrolls it with time.
    const float up = p.angle * next->texcoord + time * p.rotationspeed;
    const float uq = q.angle * seg.texcoord + time * q.rotationspeed;
    partbatch_t& b = Reserve(g, 4, 6);
    uint8_t cp[4], cq[4];
    PSys_EncodeColour(p.rgb, p.alpha, 0, cp);
    PSys_EncodeColour(q.rgb, q.alpha, 0, cq);
    (void)s;
    const uint8_t colours[4][4] = {{cp[0], cp[1], cp[2], cp[3]},
                                   {cp[0], cp[1], cp[2], cp[3]},
                                   {cq[0], cq[1], cq[2], cq[3]},
                                   {cq[0], cq[1], cq[2], cq[3]}};
    const vec3_t pos[4] = {p.origin + sp * p.scale, p.origin - sp * p.scale, q.origin - sq * q.scale,
                           q.origin + sq * q.scale};
    const float tc[4][2] = {{up, q.t1}, {up, q.t2}, {uq, q.t2}, {uq, q.t1}};
    Emit(g, b, pos, tc, colours, 4, kQuad, 6);
}

void PSys_DrawDecals(partgeometry_t& g, const partdecal_t& d, const partdrawstate_t& s, const vec3_t& origin) {
    partbatch_t& b = Reserve(g, 3, 3);
    uint8_t colours[3][4];
    for (int k = 0; k < 3; ++k) {
        if (s.premultiply == 0) {
            PSys_EncodeColour(d.rgb, d.alpha * d.fades[k], 0, colours[k]);
        } else {
            // Alpha is clamped before the fade here: alpha 2 with fade 0.5 gives 0.5. In the
            // straight branch the product is clamped afterwards and gives 1.
            const float a = std::clamp(d.alpha, 0.0f, 1.0f) * d.fades[k];
            for (int c = 0; c < 3; ++c) colours[k][c] = Byte(std::clamp(d.rgb[c], 0.0f, 1.0f) * a);
            colours[k][3] = s.premultiply == 1 ? Byte(a) : 0;
        }
    }
    const vec3_t pos[3] = {d.corners[0] + origin, d.corners[1] + origin, d.corners[2] + origin};
    const uint16_t idx[3] = {0, 1, 2};
    Emit(g, b, pos, d.texcoords, colours, 3, idx, 3);
}
