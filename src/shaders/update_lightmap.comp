#version 450

// Recomputes one lightmap block: one workgroup per 8 x 8 tile, one invocation per texel. The tile first gathers
// the dynamic lights that can reach its bounds; each texel then sums its surface's style layers and those lights.
layout(local_size_x = 8, local_size_y = 8) in;

layout(push_constant) uniform PushConsts {
    uint num_lights;
    uint block_width;
} push_constants;

struct Light {
    vec4 origin_radius;
    vec4 colour_floor;
};

layout(set = 0, binding = 0, rgba8) uniform writeonly image2D output_image;
layout(set = 0, binding = 1) uniform usampler2D surface_indices;
layout(set = 0, binding = 2) uniform sampler2D lightstyle_textures[4];
layout(std430, set = 0, binding = 3) readonly buffer SurfaceData { uint surface_data[]; };
layout(std430, set = 0, binding = 4) readonly buffer TileBounds { float tile_bounds[]; };
layout(std140, set = 0, binding = 5) uniform LightStyles { vec4 light_styles[16]; };
layout(std140, set = 0, binding = 6) uniform Lights { Light lights[64]; };

shared uint light_mask[2];

// Styles past the 64 animated ones keep the value of a new map, "m".
float StyleValue(uint style) {
    return style < 64u ? light_styles[style / 4u][style % 4u] : 264.0 / 256.0;
}

vec3 StyleLayer(int layer, ivec2 texel) {
    if (layer == 0) return texelFetch(lightstyle_textures[0], texel, 0).rgb;
    if (layer == 1) return texelFetch(lightstyle_textures[1], texel, 0).rgb;
    if (layer == 2) return texelFetch(lightstyle_textures[2], texel, 0).rgb;
    return texelFetch(lightstyle_textures[3], texel, 0).rgb;
}

void GatherTileLights() {
    const uint local = gl_LocalInvocationIndex;
    if (local < 2u) light_mask[local] = 0u;
    memoryBarrierShared();
    barrier();
    const uint tile = gl_WorkGroupID.x + (push_constants.block_width / 8u) * gl_WorkGroupID.y;
    if (local < push_constants.num_lights) {
        const vec4 light = lights[local].origin_radius;
        if (light.w > 0.0) {
            const vec3 mins = vec3(tile_bounds[tile * 6u], tile_bounds[tile * 6u + 1u], tile_bounds[tile * 6u + 2u]);
            const vec3 maxs =
                vec3(tile_bounds[tile * 6u + 3u], tile_bounds[tile * 6u + 4u], tile_bounds[tile * 6u + 5u]);
            const vec3 outside = max(max(mins - light.xyz, light.xyz - maxs), vec3(0.0));
            if (dot(outside, outside) <= light.w * light.w) atomicOr(light_mask[local / 32u], 1u << (local % 32u));
        }
    }
    memoryBarrierShared();
    barrier();
}

void main() {
    GatherTileLights();
    const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    const uint surface = texelFetch(surface_indices, texel, 0).r;
    if (surface == 0xFFFFFFFFu) return;

    const uint base = surface * 16u;
    const uint styles = surface_data[base];
    const vec3 normal = uintBitsToFloat(uvec3(surface_data[base + 1u], surface_data[base + 2u], surface_data[base + 3u]));
    const float dist = uintBitsToFloat(surface_data[base + 4u]);
    const int light_s = int(surface_data[base + 5u]);
    const int light_t = int(surface_data[base + 6u]);
    const uint mins = surface_data[base + 7u];
    const float mins_s = float(int(mins & 0xFFFFu) - 32768);
    const float mins_t = float(int(mins >> 16u) - 32768);
    const vec4 axis_s = uintBitsToFloat(uvec4(surface_data[base + 8u], surface_data[base + 9u],
                                              surface_data[base + 10u], surface_data[base + 11u]));
    const vec4 axis_t = uintBitsToFloat(uvec4(surface_data[base + 12u], surface_data[base + 13u],
                                              surface_data[base + 14u], surface_data[base + 15u]));

    vec3 colour = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        const uint style = (styles >> (8u * uint(i))) & 0xFFu;
        if (style == 255u) break;
        colour += StyleLayer(i, texel) * StyleValue(style);
    }
    // The styles' light in whole steps cut down, as the CPU path's shift by 8 does; left to the conversion on store
    // it would round, and the two paths would disagree by one wherever a sum passes a half step. The sums are
    // multiples of 1/256 step, so the small lift only keeps float error from costing a step.
    colour = floor(colour * 255.0 + 1.0 / 1024.0) / 255.0;

    for (uint word = 0u; word < 2u; ++word) {
        uint bits = light_mask[word];
        while (bits != 0u) {
            const uint index = word * 32u + uint(findLSB(bits));
            bits &= bits - 1u;
            const Light light = lights[index];
            const float d_plane = dot(light.origin_radius.xyz, normal) - dist;
            const float rad = light.origin_radius.w - abs(d_plane);
            const float minlight = light.colour_floor.w;
            if (rad <= minlight) continue;
            const vec3 impact = light.origin_radius.xyz - normal * d_plane;
            const float local_s = dot(impact, axis_s.xyz) + axis_s.w - mins_s;
            const float local_t = dot(impact, axis_t.xyz) + axis_t.w - mins_t;
            const int sd = abs(int(local_s) - 16 * (texel.x - light_s));
            const int td = abs(int(local_t) - 16 * (texel.y - light_t));
            const int d = sd > td ? sd + (td >> 1) : td + (sd >> 1);
            if (float(d) < rad - minlight) colour += light.colour_floor.rgb * (rad - float(d)) / 256.0;
        }
    }
    imageStore(output_image, texel, vec4(colour, 0.0));
}
