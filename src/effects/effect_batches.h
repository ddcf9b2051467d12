// The GPU side of the scripted effects: two sets of host-visible vertex and index buffers used by alternate
// scenes, grown by doubling, and the recording of the scene's batches in three passes by blend class.
#pragma once

#include <cstdint>

struct vulkanpipeline_t;

// The blend class (0 subtract and inverse modulates, 1 alpha and colour blends, 2 additive and premultiplied).
int PSys_BlendClass(int blendmode);
// Switches to the other buffer set and empties the scene's vertices, indices and batches.
void PSys_BeginScene();
// Records the scene's batches (nothing when there is none).
void PSys_DrawBatches();
// Records the scene's batches again, all through one pipeline of the basic layout (the wireframe overlay).
void PSys_DrawBatchesWith(const vulkanpipeline_t& pipeline);
// Destroys both buffer sets (at renderer shutdown, after the device is idle).
void PSys_DestroyBuffers();
