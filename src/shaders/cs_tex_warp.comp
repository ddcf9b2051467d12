#version 450

layout(local_size_x = 8, local_size_y = 8) in;

layout(push_constant) uniform PushConsts {
    float time;
} push_constants;

layout(set = 0, binding = 0) uniform sampler2D input_tex;
layout(set = 1, binding = 0, rgba8) uniform writeonly image2D output_image;

const float WARP_IMAGE_SIZE = 512.0;

// 40.7437 is 128 / pi: the turbulence runs through its 256-step cycle in 2 pi seconds.
float Turbulence(float a, float t) {
    return 8.0 * sin(mod(a + t, 256.0) * (2.0 * 3.14159265358979 / 256.0));
}

void main() {
    float x = float(gl_GlobalInvocationID.x);
    float y = float(gl_GlobalInvocationID.y);
    float t = push_constants.time * 40.7437;
    float row = 1.0 - y / WARP_IMAGE_SIZE;
    float s = (x / 4.0 + Turbulence(256.0 * row, t)) / 64.0;
    float u = 1.0 - (128.0 * row + Turbulence(x / 2.0, t)) / 64.0;
    imageStore(output_image, ivec2(gl_GlobalInvocationID.xy), textureLod(input_tex, vec2(s, u), 0.0));
}
