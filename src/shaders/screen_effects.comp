#version 450
#extension GL_GOOGLE_include_directive : require
#include "screen_effects_common.inc"

layout(local_size_x = 8, local_size_y = 8) in;

void main() {
    uvec2 pos = gl_GlobalInvocationID.xy;
    WriteColor(pos, SceneColor(pos));
}
