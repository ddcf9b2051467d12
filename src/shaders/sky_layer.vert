#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec2 in_texcoord1;
layout(location = 2) in vec2 in_texcoord2;
layout(location = 3) in vec4 in_color;

layout(location = 0) out vec4 out_texcoords;
layout(location = 1) out vec4 out_color;

void main() {
    gl_Position = push_constants.mvp * vec4(in_position, 1.0);
    out_texcoords = vec4(in_texcoord1, in_texcoord2);
    out_color = in_color;
}
