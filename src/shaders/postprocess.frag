#version 450

layout(push_constant) uniform PushConsts {
    float gamma;
    float contrast;
} push_constants;

layout(input_attachment_index = 0, set = 0, binding = 0) uniform subpassInput color_buffer;

layout(location = 0) out vec4 out_frag_color;

void main() {
    vec3 color = subpassLoad(color_buffer).rgb;
    out_frag_color = vec4(pow(color * push_constants.contrast, vec3(push_constants.gamma)), 1.0);
}
