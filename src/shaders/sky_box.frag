#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"

layout(set = 0, binding = 0) uniform sampler2D tex;

layout(location = 0) in vec2 in_texcoord;
layout(location = 1) in vec4 in_color;
layout(location = 2) in float in_fog_depth;

layout(location = 0) out vec4 out_frag_color;

void main() {
    vec4 color = in_color * texture(tex, in_texcoord);
    float amount = push_constants.fog_density;
    if (amount > 0.0) color.rgb = mix(color.rgb, push_constants.fog_color, amount);
    out_frag_color = color;
}
