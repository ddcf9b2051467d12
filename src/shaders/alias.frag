#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"
#include "fog.inc"
#include "alias_ubo.inc"

layout(set = 0, binding = 0) uniform sampler2D diffuse_tex;
layout(set = 1, binding = 0) uniform sampler2D fullbright_tex;

layout(location = 0) in vec2 in_texcoord;
layout(location = 1) in vec4 in_color;
layout(location = 2) in float in_fog_depth;

layout(location = 0) out vec4 out_frag_color;

void main() {
    vec4 skin = texture(diffuse_tex, in_texcoord);
#ifdef ALPHA_TEST
    // Alpha-tested skins take the light without the doubling, so they come out half as bright.
    if (skin.a < 0.666) discard;
    vec3 color = skin.rgb * in_color.rgb;
#else
    vec3 color = skin.rgb * (in_color.rgb * 2.0);
#endif
    // No branch on the block's flags: a software driver builds a shader variant for every value it sees in a
    // branch on a uniform, and keeps them all.
    color += float(ubo.flags & 1u) * texture(fullbright_tex, in_texcoord).rgb;
    out_frag_color = vec4(ApplyFog(color, in_fog_depth), ubo.entalpha);
}
