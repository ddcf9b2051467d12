#version 450

// The bindings of the GPU lightmap update. The update itself belongs to the world renderer; until it is written
// here this program leaves the lightmap as it is.
layout(local_size_x = 8, local_size_y = 8) in;

layout(push_constant) uniform PushConsts {
    uint surface_offset;
    uint num_surfaces;
} push_constants;

layout(set = 0, binding = 0, rgba8) uniform writeonly image2D output_image;
layout(set = 0, binding = 1) uniform sampler2D lightmap_samples;
layout(set = 0, binding = 2) uniform sampler2D lightstyle_textures[4];
layout(std430, set = 0, binding = 3) readonly buffer SurfaceData { uint surface_data[]; };
layout(std430, set = 0, binding = 4) readonly buffer Workgroups { uint workgroups[]; };
layout(set = 0, binding = 5) uniform LightStyles { vec4 light_styles[64]; };
layout(set = 0, binding = 6) uniform Lights { vec4 lights[64]; };

void main() {}
