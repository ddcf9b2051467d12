#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec2 in_texcoord;
layout(location = 2) in vec2 in_lightmap_texcoord;

layout(location = 0) out vec4 out_texcoords;  // texture in xy, lightmap in zw
layout(location = 1) out float out_fog_depth;

void main() {
    gl_Position = push_constants.mvp * vec4(in_position, 1.0);
    out_texcoords = vec4(in_texcoord, in_lightmap_texcoord);
    out_fog_depth = gl_Position.w;
}
