#version 450
#extension GL_GOOGLE_include_directive : require
#include "push_constants.inc"

layout(location = 0) in vec3 in_position;

void main() {
    gl_Position = push_constants.mvp * vec4(in_position, 1.0);
}
