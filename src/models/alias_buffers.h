// The GPU buffers of an alias model: one device-local vertex buffer with every pose and the texture coordinates,
// and one 16-bit index buffer, sub-allocated from the mesh heaps and filled through the staging ring. The host
// installs these as the models' buffer hooks on a client; without them a model has no buffers and is not drawn.
#pragma once

#include <cstdint>

struct model_t;

// Creates the record's buffers from the bytes that Mesh_AliasBufferBytes made; nothing for empty bytes.
void Mesh_UploadAliasBuffers(model_t* model, const uint8_t* vertexbytes, int vertexsize, const uint8_t* indexbytes,
                             int indexsize);
// Destroys them when the GPU is done with them: two frame begins later while a frame is being recorded.
void Mesh_ReleaseAliasBuffers(model_t* model);
