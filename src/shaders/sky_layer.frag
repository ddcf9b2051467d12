#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"

layout(set = 0, binding = 0) uniform sampler2D solid_tex;
layout(set = 1, binding = 0) uniform sampler2D alpha_tex;

layout(location = 0) in vec4 in_texcoords;
layout(location = 1) in vec4 in_color;

layout(location = 0) out vec4 out_frag_color;

void main() {
    vec4 back = texture(solid_tex, in_texcoords.xy);
    vec4 front = texture(alpha_tex, in_texcoords.zw);
    vec3 color = mix(back.rgb, front.rgb, front.a);
    float amount = push_constants.fog_density;
    if (amount > 0.0) color = mix(color, push_constants.fog_color, amount);
    out_frag_color = vec4(color, in_color.a);
}
