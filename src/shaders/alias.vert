#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"
#include "alias_ubo.inc"

layout(location = 0) in vec2 in_texcoord;
layout(location = 1) in vec4 in_pose1_position;
layout(location = 2) in vec3 in_pose1_normal;
layout(location = 3) in vec4 in_pose2_position;
layout(location = 4) in vec3 in_pose2_normal;

layout(location = 0) out vec2 out_texcoord;
layout(location = 1) out vec4 out_color;
layout(location = 2) out float out_fog_depth;

// Faces turned away from the light keep 13/44 of the slope instead of going dark.
float Shade(vec3 normal) {
    float d = dot(normal, ubo.shade_vector);
    return d >= 0.0 ? 1.0 + d : 1.0 + 0.2954545 * d;
}

void main() {
    vec4 position = vec4(mix(in_pose1_position.xyz, in_pose2_position.xyz, ubo.blend_factor), 1.0);
    gl_Position = push_constants.mvp * (ubo.model_matrix * position);
    out_texcoord = in_texcoord;
    // Full light as a blend rather than a branch on the flags (see alias.frag).
    float shade = mix(Shade(in_pose1_normal), Shade(in_pose2_normal), ubo.blend_factor);
    out_color = vec4(ubo.light_color * mix(shade, 1.0, float((ubo.flags >> 1) & 1u)), 1.0);
    out_fog_depth = gl_Position.w;
}
