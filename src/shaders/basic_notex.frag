#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"
#include "fog.inc"

layout(location = 0) in vec2 in_texcoord;
layout(location = 1) in vec4 in_color;
layout(location = 2) in float in_fog_depth;

layout(location = 0) out vec4 out_frag_color;

void main() {
    out_frag_color = vec4(ApplyFog(in_color.rgb, in_fog_depth), in_color.a);
}
