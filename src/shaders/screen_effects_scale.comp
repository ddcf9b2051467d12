#version 450
#extension GL_GOOGLE_include_directive : require
#include "screen_effects_common.inc"

layout(local_size_x = 8, local_size_y = 8) in;

// Sums of the 2 x 2, 4 x 4 and 8 x 8 blocks of one workgroup. Above 2 x 2 only the corner pixel of each block
// adds its block's value, so every level divides a sum of four by 4.
shared uint sums2[16 * 3];
shared uint sums4[4 * 3];
shared uint sums8[1 * 3];


void main() {
    uvec2 local = gl_LocalInvocationID.xy;
    uint index = gl_LocalInvocationIndex;
    uvec2 pos = gl_GlobalInvocationID.xy;
    if (index < 16 * 3) sums2[index] = 0u;
    if (index < 4 * 3) sums4[index] = 0u;
    if (index < 3) sums8[index] = 0u;
    barrier();

    vec4 color = SceneColor(pos);
    uvec3 value = ToFixed(color.rgb);
    uint flags = push_constants.flags;

    if ((flags & 2u) != 0u) {
        uint block = (local.y / 2u) * 4u + local.x / 2u;
        atomicAdd(sums2[block * 3u + 0u], value.r);
        atomicAdd(sums2[block * 3u + 1u], value.g);
        atomicAdd(sums2[block * 3u + 2u], value.b);
        barrier();
        value = uvec3(sums2[block * 3u + 0u], sums2[block * 3u + 1u], sums2[block * 3u + 2u]) / 4u;
    }
    if ((flags & 4u) != 0u) {
        uint block = (local.y / 4u) * 2u + local.x / 4u;
        if ((local.x & 1u) == 0u && (local.y & 1u) == 0u) {
            atomicAdd(sums4[block * 3u + 0u], value.r);
            atomicAdd(sums4[block * 3u + 1u], value.g);
            atomicAdd(sums4[block * 3u + 2u], value.b);
        }
        barrier();
        value = uvec3(sums4[block * 3u + 0u], sums4[block * 3u + 1u], sums4[block * 3u + 2u]) / 4u;
    }
    if ((flags & 8u) != 0u) {
        if ((local.x & 3u) == 0u && (local.y & 3u) == 0u) {
            atomicAdd(sums8[0], value.r);
            atomicAdd(sums8[1], value.g);
            atomicAdd(sums8[2], value.b);
        }
        barrier();
        value = uvec3(sums8[0], sums8[1], sums8[2]) / 4u;
    }
    WriteColor(pos, vec4(FromFixed(value), color.a));
}
