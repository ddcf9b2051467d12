// The meshes of an alias model, as pure functions over its triangles: triangle strips and fans with their
// texture coordinates ("draw commands") for the classic drawing path, and the distinct (vertex, s, t)
// combinations with a 16-bit index list and the bytes of the GPU buffers for the renderer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "models/alias_model.h"

struct aliastexcoord_t {
    int32_t onseam;
    int32_t s, t;
};

struct aliastriangle_t {
    int32_t facesfront;
    int32_t vertex[3];
};

struct aliasmesh_t {
    // Runs of +n (strip) or -n (fan) vertices with n pairs of float s, t, ended by 0.
    std::vector<int32_t> commands;
    std::vector<int32_t> order;  // the vertex of each command vertex
    std::vector<aliasmeshdesc_t> descs;
    std::vector<uint16_t> indexes;
};

void Mesh_BuildTriangleStrips(aliasmesh_t& mesh, std::span<const aliastriangle_t> triangles,
                              std::span<const aliastexcoord_t> texcoords, int skinwidth, int skinheight);
void Mesh_BuildVertexOrder(aliasmesh_t& mesh, std::span<const aliastriangle_t> triangles,
                           std::span<const aliastexcoord_t> texcoords, int skinwidth);

// The vertex buffer (every pose's packed positions and normals per distinct vertex, then the texture
// coordinates) and the index buffer. `poses` holds each pose's vertices in file order.
void Mesh_AliasBufferBytes(const aliasmesh_t& mesh, std::span<const trivertx_t> poses, int numverts, int numposes,
                           int skinwidth, int skinheight, std::vector<uint8_t>& vertexbytes,
                           std::vector<uint8_t>& indexbytes);
// Frees the record's GPU buffers, when it has any.
void Mesh_FreeAliasBuffers(model_t* model);
