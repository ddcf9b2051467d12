#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"
#include "fog.inc"

layout(constant_id = 0) const bool use_fullbright = false;
layout(constant_id = 1) const bool use_alpha_test = false;
layout(constant_id = 2) const bool use_alpha_blend = false;

layout(set = 0, binding = 0) uniform sampler2D diffuse_tex;
layout(set = 1, binding = 0) uniform sampler2D lightmap_tex;
layout(set = 2, binding = 0) uniform sampler2D fullbright_tex;

layout(location = 0) in vec4 in_texcoords;
layout(location = 1) in float in_fog_depth;

layout(location = 0) out vec4 out_frag_color;

void main() {
    vec4 base = texture(diffuse_tex, in_texcoords.xy);
    if (use_alpha_test && base.a < 0.666) discard;
    vec3 color = base.rgb * (texture(lightmap_tex, in_texcoords.zw).rgb * 2.0);
    if (use_fullbright) color += texture(fullbright_tex, in_texcoords.xy).rgb;
    color = ApplyFog(color, in_fog_depth);
    out_frag_color = vec4(color, use_alpha_blend ? push_constants.alpha : base.a);
}
