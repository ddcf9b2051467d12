#version 450

layout(location = 0) out vec4 out_frag_color;

void main() {
    out_frag_color = vec4(1.0, 1.0, 1.0, 0.0);
}
