#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_KHR_shader_subgroup_basic : require
#extension GL_KHR_shader_subgroup_shuffle : require
#include "screen_effects_common.inc"

// 64 invocations cover 8 x 8 pixels in Morton order, so every 2 x 2, 4 x 4 and 8 x 8 block is a run of 4, 16 and
// 64 consecutive invocations. A level whose run fits in a subgroup sums by shuffles; a larger one goes through
// shared memory. Both divide a sum of four by 4 at every level, as the shared-memory shader does.
layout(local_size_x = 64) in;

shared uvec3 exchange[64];

uvec3 SumOfFour(uvec3 value, uint index, uint stride) {
    if (stride * 4u <= gl_SubgroupSize) {
        value += subgroupShuffleXor(value, stride);
        value += subgroupShuffleXor(value, stride * 2u);
        return value;
    }
    barrier();
    exchange[index] = value;
    barrier();
    uint base = index & ~(stride * 4u - 1u);
    return exchange[base] + exchange[base + stride] + exchange[base + stride * 2u] + exchange[base + stride * 3u];
}

void main() {
    uint index = gl_LocalInvocationIndex;
    uvec2 local = uvec2((index & 1u) | ((index >> 1u) & 2u) | ((index >> 2u) & 4u),
                        ((index >> 1u) & 1u) | ((index >> 2u) & 2u) | ((index >> 3u) & 4u));
    uvec2 pos = gl_WorkGroupID.xy * 8u + local;

    vec4 color = SceneColor(pos);
    uvec3 value = ToFixed(color.rgb);
    uint flags = push_constants.flags;
    if ((flags & 2u) != 0u) value = SumOfFour(value, index, 1u) / 4u;
    if ((flags & 4u) != 0u) value = SumOfFour(value, index, 4u) / 4u;
    if ((flags & 8u) != 0u) value = SumOfFour(value, index, 16u) / 4u;
    WriteColor(pos, vec4(FromFixed(value), color.a));
}
