// Which surfaces a dynamic light reaches this frame, for the CPU lightmaps: a walk of the node tree that the
// light's sphere prunes, stamping each reached surface with the frame and the light's bit.
#pragma once

struct bspnode_t;
struct dynamiclight_t;
struct model_t;

// `bit` is the light's slot (0..63); the light is in world coordinates, also for a submodel's nodes.
void R_MarkLights(const model_t* model, const dynamiclight_t* light, int bit, const bspnode_t* node);
